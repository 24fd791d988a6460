/*
 * Splits a mail text into headers, body and named fields, and keeps messages in a collection
 * addressed by position or by key. Each header line is matched by its lower-cased name to the
 * member that receives its value. In the collection, positions count from 1, keys ignore case, and
 * closing is final. The Base64 encoder is static and uses none of the collection's state.
 */
#include "admin/MailMessage.h"

#include "platform/Cp1250.h"

#include <QHash>

namespace tv::admin {

MessageFormatError::MessageFormatError()
    : std::runtime_error("Invalid message format")
{
}

void CMessage::CreateFromText(const QString &text)
{
    const QString blankLine = QStringLiteral("\r\n\r\n");
    const qsizetype at = text.indexOf(blankLine);
    // Thrown before the first assignment, so the object keeps its earlier contents.
    if (at < 0)
        throw MessageFormatError();
    Headers = text.left(at);
    // Skips the four characters of the blank line, which belong to neither part.
    MessageBody = text.mid(at + 4);
    MessageText = text;

    const QHash<QString, QString *> fields{
        {QStringLiteral("return-path"), &ReturnPath}, {QStringLiteral("message-id"), &MessageID},
        {QStringLiteral("to"), &MessageTo},           {QStringLiteral("from"), &From},
        {QStringLiteral("subject"), &Subject},        {QStringLiteral("reply-to"), &ReplyTo},
        {QStringLiteral("sender"), &Sender},          {QStringLiteral("cc"), &CC},
        {QStringLiteral("bcc"), &BCC},                {QStringLiteral("in-reply-to"), &InReplyTo},
        {QStringLiteral("references"), &References},  {QStringLiteral("keywords"), &Keywords},
        {QStringLiteral("comments"), &Comments},      {QStringLiteral("encrypted"), &Encrypted},
        {QStringLiteral("date"), &SendDate},
    };
    for (const QString &line : Headers.split(QStringLiteral("\r\n"))) {
        // Only the first colon separates: "Subject: Re: plan" gives the name "subject" and the
        // value "Re: plan". A line without a colon gets an empty name, which matches no field.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        const QString name = colon < 0 ? QString() : line.left(colon).toLower();
        const QString value = colon < 0 ? QString() : line.mid(colon + 1).trimmed();
        if (name == QLatin1String("received")) {
            Received = value;
            // The date of a Received line follows "; ". It goes to SendDate just as a Date line
            // does, so whichever of the two comes later in the headers wins.
            const qsizetype semi = line.indexOf(QLatin1String("; "));
            if (semi >= 0)
                SendDate = line.mid(semi + 2);
        } else if (QString *field = fields.value(name)) {
            *field = value;
        }
    }
}

void CMessages::requireOpen() const
{
    if (closed_)
        throw std::logic_error("CMessages: the collection was released");
}

int CMessages::indexOfKey(const QString &key) const
{
    // Entries added without a key are passed over, so an empty key finds nothing.
    for (int i = 0; i < items_.size(); ++i)
        if (!items_[i].key.isEmpty() && items_[i].key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The reference points into the list; do not keep it across an Add, Remove or CloseClass call.
CMessage &CMessages::Item(int index)
{
    requireOpen();
    if (index < 1 || index > items_.size())
        throw std::out_of_range("CMessages: no such item");
    return items_[index - 1].msg;
}

CMessage &CMessages::Item(const QString &key)
{
    requireOpen();
    const int i = indexOfKey(key);
    if (i < 0)
        throw std::out_of_range("CMessages: no such key");
    return items_[i].msg;
}

int CMessages::Count() const
{
    requireOpen();
    return int(items_.size());
}

void CMessages::Remove(int index)
{
    // Called only for its checks: it throws for a closed collection or a bad index before anything
    // is removed.
    Item(index);
    items_.removeAt(index - 1);
}

void CMessages::Remove(const QString &key)
{
    Item(key);
    items_.removeAt(indexOfKey(key));
}

void CMessages::Add(const CMessage &msg, const QString &key)
{
    // Adding to a closed collection is silently ignored, unlike Item, Count and Remove, which
    // throw.
    if (closed_ || (!key.isEmpty() && indexOfKey(key) >= 0))
        return;
    items_.append({msg, key});
}

void CMessages::CloseClass()
{
    items_.clear();
    closed_ = true;
}

QString CMessages::Base64(int index)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    return index >= 0 && index < 64 ? QString(QLatin1Char(alphabet[index])) : QString();
}

QString CMessages::StrToMIME(const QString &text)
{
    const QByteArray bytes = cp1250::encode(text);
    QString out;
    // Four characters for each group of three bytes begun: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (qsizetype i = 0; i < bytes.size(); i += 3) {
        const qsizetype n = qMin<qsizetype>(3, bytes.size() - i);
        // Up to three bytes are packed into 24 bits and read back as four 6-bit indexes, with "="
        // where a byte is missing. The single byte 0x41 ("A") gives 0x410000, the indexes 16 and
        // 16, and so "QQ==".
        quint32 group = quint32(uchar(bytes[i])) << 16;
        if (n > 1)
            group |= quint32(uchar(bytes[i + 1])) << 8;
        if (n > 2)
            group |= quint32(uchar(bytes[i + 2]));
        out += Base64(int(group >> 18) & 63);
        out += Base64(int(group >> 12) & 63);
        out += n > 1 ? Base64(int(group >> 6) & 63) : QStringLiteral("=");
        out += n > 2 ? Base64(int(group) & 63) : QStringLiteral("=");
    }
    return out;
}

} // namespace tv::admin
