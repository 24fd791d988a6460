// A mail message in RFC 822 form (CMessage) and a keyed collection of
// messages with a Base64 encoder (CMessages). Pure logic: nothing sends mail.
#pragma once

#include <QList>
#include <QString>

#include <stdexcept>

namespace tv::admin {

// The error of a text without a blank line: number 0x80040265, source
// "CMessage.CreateFromText", description "Invalid message format".
class MessageFormatError : public std::runtime_error {
public:
    MessageFormatError();
    static constexpr qint64 number = 0x80040265;
    static QString source() { return QStringLiteral("CMessage.CreateFromText"); }
    static QString description() { return QStringLiteral("Invalid message format"); }
};

class CMessage {
public:
    // Splits the text at its first CR LF CR LF into Headers and MessageBody
    // and fills the header properties (names matched after lower-casing,
    // values trimmed, a later line wins). Throws MessageFormatError, leaving
    // every property as it was, when there is no blank line.
    void CreateFromText(const QString &text);

    QString Headers, MessageBody, MessageText, Encrypted, Comments, Keywords, References, InReplyTo, BCC, CC,
        Sender, ReplyTo, Subject, From, MessageTo, MessageID, SendDate, Received, ReturnPath;

    // Characters of MessageText.
    qint64 Size() const { return MessageText.size(); }
};

class CMessages {
public:
    // Items from 1, or by key; throws std::out_of_range for none.
    CMessage &Item(int index);
    CMessage &Item(const QString &key);
    int Count() const;
    void Remove(int index);
    void Remove(const QString &key);
    // Adds under `key` (none when empty); a key already present adds nothing.
    void Add(const CMessage &msg, const QString &key = {});
    // Releases the items; later calls throw std::logic_error.
    void CloseClass();

    // The RFC 2045 alphabet: 0..25 "A".."Z", 26..51 "a".."z", 52..61 digits,
    // 62 "+", 63 "/"; "" otherwise.
    static QString Base64(int index);
    // Base64 of the text's windows-1250 bytes, without line breaks.
    static QString StrToMIME(const QString &text);

private:
    struct Entry {
        CMessage msg;
        QString key;
    };
    void requireOpen() const;
    int indexOfKey(const QString &key) const;
    QList<Entry> items_;
    bool closed_ = false;
};

} // namespace tv::admin
