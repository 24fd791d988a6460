// Parser and evaluator of Filter/Find expressions.
#include "platform/db/FilterExpression.h"

#include "platform/db/Collation.h"
#include "platform/db/DateText.h"
#include "platform/db/DbError.h"

#include <cmath>
#include <optional>

namespace tv::db {

namespace {

// Turns the text of a Filter or Find condition into a tree of nodes and tests rows against that
// tree. Lexer cuts the text into tokens on demand, and Parser keeps one token of lookahead while
// it descends from OR through AND to NOT, parentheses and single comparisons. compile() picks the
// way of comparing from the column's kind and the literal's type, so eval() has just the cell left
// to convert. Field names become column indexes during parsing, so rows must have the column order
// of the fields given to parse().
enum class Op { Eq, Ne, Lt, Gt, Le, Ge, Like };

enum class TokenType { End, LParen, RParen, Name, String, Number, Date, Op, And, Or, Not, Like, Null, Is };

// text holds a literal without its quotes or # marks, date is set for Date tokens, and pos is the
// zero-based start, which messages show plus one.
struct Token
{
    TokenType type = TokenType::End;
    QString text;
    qsizetype pos = 0;
    std::optional<DateValue> date;
};

// Being noreturn, it can stand at the end of a function that has to return a value, as in
// resolveField().
[[noreturn]] void syntaxError(const QString &expr, const QString &what)
{
    throw DbError(DbError::Kind::Expression, QStringLiteral("Vyhodnocení výrazu"),
                  QStringLiteral("Chybný výraz „%1“: %2").arg(expr, what));
}

// Holds the expression by reference, so the text must outlive the lexer.
class Lexer
{
public:
    explicit Lexer(const QString &text) : m_text(text) {}

    // Skips spaces, then lets the first character choose the form of the token. m_pos ends just
    // past it; at the end of the text the default type End comes back, also on repeated calls.
    Token next()
    {
        const QString &t = m_text;
        while (m_pos < t.size() && t[m_pos].isSpace())
            ++m_pos;
        Token tok;
        tok.pos = m_pos;
        if (m_pos >= t.size())
            return tok;
        const QChar c = t[m_pos];
        if (c == QLatin1Char('(')) { ++m_pos; tok.type = TokenType::LParen; return tok; }
        if (c == QLatin1Char(')')) { ++m_pos; tok.type = TokenType::RParen; return tok; }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            tok.type = TokenType::String;
            tok.text = quoted(c);
            return tok;
        }
        // Quoting gives a Name without the keyword check below, so a column called Null can be
        // reached as [Null].
        if (c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('`') ? QLatin1Char('`') : QLatin1Char(']');
            tok.type = TokenType::Name;
            tok.text = quoted(close, c);
            return tok;
        }
        // The # marks allow a date with a time after a space, which the bare form further down
        // would cut at the space.
        if (c == QLatin1Char('#')) {
            const qsizetype end = t.indexOf(QLatin1Char('#'), m_pos + 1);
            if (end < 0)
                fail(QStringLiteral("neukončené datum"));
            tok.text = t.mid(m_pos + 1, end - m_pos - 1);
            tok.date = parseDateText(tok.text);
            if (!tok.date)
                fail(QStringLiteral("„%1“ není datum").arg(tok.text));
            tok.type = TokenType::Date;
            m_pos = end + 1;
            return tok;
        }
        if (QStringLiteral("=<>!").contains(c)) {
            // Two characters are tried before one, so <= is not read as < and =. A reversed =<
            // gives two operators, and the parser refuses the second where it wants a value.
            qsizetype n = 1;
            if (m_pos + 1 < t.size()) {
                const QString two = t.mid(m_pos, 2);
                if (two == QLatin1String("<>") || two == QLatin1String("<=")
                    || two == QLatin1String(">=") || two == QLatin1String("!="))
                    n = 2;
            }
            tok.text = t.mid(m_pos, n);
            if (tok.text == QLatin1String("!"))
                fail(QStringLiteral("neznámý operátor „!“"));
            tok.type = TokenType::Op;
            m_pos += n;
            return tok;
        }
        // A sign starts a number if a digit or a point follows it. The grammar has no arithmetic,
        // so a lone + or - falls through to the unexpected character error.
        if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('+')) && m_pos + 1 < t.size()
                            && (t[m_pos + 1].isDigit() || t[m_pos + 1] == QLatin1Char('.')))
            || (c == QLatin1Char('.') && m_pos + 1 < t.size() && t[m_pos + 1].isDigit())) {
            qsizetype end = m_pos + 1;
            // The run takes date and time separators too, as a number and a date cannot be told
            // apart yet: 12.5 converts to a double, while 12.5.2024 does not and goes on to
            // parseDateText().
            while (end < t.size() && (t[end].isDigit() || t[end] == QLatin1Char('.')
                                      || t[end] == QLatin1Char('-') || t[end] == QLatin1Char(':')
                                      || t[end] == QLatin1Char('/')))
                ++end;
            tok.text = t.mid(m_pos, end - m_pos);
            m_pos = end;
            bool ok = false;
            tok.text.toDouble(&ok);
            if (ok) {
                tok.type = TokenType::Number;
                return tok;
            }
            tok.date = parseDateText(tok.text);
            if (!tok.date)
                fail(QStringLiteral("„%1“ není číslo ani datum").arg(tok.text));
            tok.type = TokenType::Date;
            return tok;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            qsizetype end = m_pos + 1;
            while (end < t.size() && (t[end].isLetterOrNumber() || t[end] == QLatin1Char('_')))
                ++end;
            tok.text = t.mid(m_pos, end - m_pos);
            m_pos = end;
            // Keywords match in any letter case; tok.text keeps the spelling as written.
            const QString up = tok.text.toUpper();
            if (up == QLatin1String("AND")) tok.type = TokenType::And;
            else if (up == QLatin1String("OR")) tok.type = TokenType::Or;
            else if (up == QLatin1String("NOT")) tok.type = TokenType::Not;
            else if (up == QLatin1String("LIKE")) tok.type = TokenType::Like;
            else if (up == QLatin1String("NULL")) tok.type = TokenType::Null;
            else if (up == QLatin1String("IS")) tok.type = TokenType::Is;
            else tok.type = TokenType::Name;
            return tok;
        }
        fail(QStringLiteral("neočekávaný znak „%1“").arg(c));
    }

    [[noreturn]] void fail(const QString &what) const
    {
        syntaxError(m_text, QStringLiteral("%1 (znak %2)").arg(what, QString::number(m_pos + 1)));
    }

private:
    // A quoted run; a doubled closing quote stands for itself.
    QString quoted(QChar close, QChar open = QChar())
    {
        Q_UNUSED(open);
        const QString &t = m_text;
        QString out;
        qsizetype i = m_pos + 1;
        for (;;) {
            // m_pos still stands on the opening quote here, so the message points to where the
            // unclosed text began.
            if (i >= t.size())
                fail(QStringLiteral("neukončený text"));
            if (t[i] == close) {
                // 'O''Brien' gives O'Brien. A bracketed name has no such escape and ends at its
                // first ].
                if (i + 1 < t.size() && t[i + 1] == close && close != QLatin1Char(']')) {
                    out += close;
                    i += 2;
                    continue;
                }
                break;
            }
            out += t[i++];
        }
        m_pos = i + 1;
        return out;
    }

    const QString &m_text;
    qsizetype m_pos = 0;
};

} // namespace

// The parser fills a node and then hands it on as const, so copies of a FilterExpression can share
// one tree.
struct FilterExpression::Node
{
    enum class Kind { And, Or, Not, Compare } kind = Kind::Compare;
    // And and Or have two or more children, Not has exactly one, Compare has none.
    std::vector<std::shared_ptr<const Node>> children;

    // Comparison
    enum class Mode { IsNull, NotNull, Text, Number, Date, Like } mode = Mode::Text;
    // Index into both the fields given to parse() and the row. The parser replaces -1 before a
    // comparison can reach eval(), which uses the index unchecked.
    int field = -1;
    Op op = Op::Eq;
    QString literal;     // Text: the literal
    // Computed once while parsing, so an ordering comparison builds just the cell's key for a row.
    QString literalKey;  // Text ordering: collation key
    double number = 0;
    qint64 dateKey = 0;
    // Set when the literal has no time: the cell's time of day is then dropped before comparing.
    bool dayOnly = false;
    LikePattern like;

    bool eval(const RowRef &row) const;
};

namespace {

// Needs just ==, != and < from the type, so one body serves doubles, date keys and collation keys.
// LIKE has its own mode and does not come through here.
template <typename T>
bool ordered(Op op, const T &a, const T &b)
{
    switch (op) {
    case Op::Eq: return a == b;
    case Op::Ne: return a != b;
    case Op::Lt: return a < b;
    case Op::Gt: return b < a;
    case Op::Le: return !(b < a);
    case Op::Ge: return !(a < b);
    case Op::Like: return false;
    }
    return false;
}

// The cell as text without copying when it already is a QString.
QStringView cellText(const QVariant &v, QString &scratch)
{
    // The view points into v or into scratch, so both have to outlive it.
    if (v.metaType().id() == QMetaType::QString)
        return *static_cast<const QString *>(v.constData());
    if (!v.isValid() || v.isNull())
        return {};
    scratch = v.toString();
    return scratch;
}

} // namespace

// The logic is two-valued, unlike SQL's: for a number column holding NULL, "x > 5" is false and
// "NOT (x > 5)" is therefore true.
bool FilterExpression::Node::eval(const RowRef &row) const
{
    switch (kind) {
    case Kind::And:
        for (const auto &c : children)
            if (!c->eval(row))
                return false;
        return true;
    case Kind::Or:
        for (const auto &c : children)
            if (c->eval(row))
                return true;
        return false;
    case Kind::Not:
        return !children.front()->eval(row);
    case Kind::Compare:
        break;
    }
    const QVariant v = row[size_t(field)];
    const bool null = !v.isValid() || v.isNull();
    QString scratch;
    switch (mode) {
    case Mode::IsNull:
        return null;
    case Mode::NotNull:
        return !null;
    // Here and in Text mode a NULL cell is compared as an empty text.
    case Mode::Like:
        return like.matches(cellText(v, scratch));
    case Mode::Text: {
        const QStringView s = cellText(v, scratch);
        // Equality works on the text itself; the cell's collation key is built for the ordering
        // operators alone.
        if (op == Op::Eq)
            return textEquals(s, literal);
        if (op == Op::Ne)
            return !textEquals(s, literal);
        return ordered(op, collationKey(s), literalKey);
    }
    case Mode::Number:
        // NULL counts as different from a number but neither smaller nor larger, so it passes <>
        // and fails the other operators. Date mode treats it the same way.
        if (null)
            return op == Op::Ne;
        return ordered(op, v.toDouble(), number);
    case Mode::Date: {
        if (null)
            return op == Op::Ne;
        const auto d = parseDateText(cellText(v, scratch));
        // Columns of other kinds can be compared with a date too; a cell that does not parse as
        // one counts as different from it.
        if (!d)
            return op == Op::Ne;
        qint64 k = d->key();
        // Integer division cuts the key to the start of its day: 262800 / 86400 is 3, and 3 *
        // 86400 is 259200. Without this, = with a bare date would miss cells that carry a time.
        if (dayOnly)
            k = k / 86400 * 86400;
        return ordered(op, k, dateKey);
    }
    }
    return false;
}

namespace {

// On entry to a parse method m_tok is the first unused token, and on return it is the first one
// after the part just read. Text and fields are held by reference and must live until parsing
// ends.
class Parser
{
public:
    Parser(const QString &text, const std::vector<FieldInfo> &fields)
        : m_text(text), m_fields(fields), m_lexer(text)
    {
        // The parse methods expect m_tok to be loaded already, so a bad first token throws from
        // the constructor.
        advance();
    }

    std::shared_ptr<const FilterExpression::Node> parseAll()
    {
        auto node = parseOr();
        // parseOr() stops at the first token it cannot use. Without this check, "A = 1 B = 2"
        // would silently lose its second comparison.
        if (m_tok.type != TokenType::End)
            fail(QStringLiteral("nadbytečný text"));
        return node;
    }

private:
    using Node = FilterExpression::Node;
    using NodePtr = std::shared_ptr<const Node>;

    void advance() { m_tok = m_lexer.next(); }

    [[noreturn]] void fail(const QString &what) const
    {
        syntaxError(m_text, QStringLiteral("%1 (znak %2)").arg(what, QString::number(m_tok.pos + 1)));
    }

    // OR binds weakest: "A OR B AND C" becomes Or(A, And(B, C)). A run of ORs gives one flat node,
    // and a single operand is returned without a wrapper.
    NodePtr parseOr()
    {
        auto first = parseAnd();
        if (m_tok.type != TokenType::Or)
            return first;
        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::Or;
        node->children.push_back(first);
        while (m_tok.type == TokenType::Or) {
            advance();
            node->children.push_back(parseAnd());
        }
        return node;
    }

    NodePtr parseAnd()
    {
        auto first = parseUnary();
        if (m_tok.type != TokenType::And)
            return first;
        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::And;
        node->children.push_back(first);
        while (m_tok.type == TokenType::And) {
            advance();
            node->children.push_back(parseUnary());
        }
        return node;
    }

    // Nesting deeper than any written expression would only run the stack out.
    static constexpr int kMaxDepth = 200;

    // NOT takes just the next operand, so "NOT A AND B" means "(NOT A) AND B".
    NodePtr parseUnary()
    {
        // Counts the parseUnary() calls now open; the destructor takes one off on return and on an
        // exception, so operands side by side do not add up. With 199 nested parentheses the
        // comparison sits at depth 200 and passes; one more makes 201 and fails.
        struct Depth {
            int &d;
            explicit Depth(int &depth) : d(++depth) {}
            ~Depth() { --d; }
        } depth(m_depth);
        if (m_depth > kMaxDepth)
            fail(QStringLiteral("příliš mnoho vnořených závorek nebo NOT"));
        if (m_tok.type == TokenType::Not) {
            advance();
            auto node = std::make_shared<Node>();
            node->kind = Node::Kind::Not;
            node->children.push_back(parseUnary());
            return node;
        }
        if (m_tok.type == TokenType::LParen) {
            advance();
            auto inner = parseOr();
            if (m_tok.type != TokenType::RParen)
                fail(QStringLiteral("chybí „)“"));
            advance();
            return inner;
        }
        return parseComparison();
    }

    // When two columns share a name, letter case aside, the first one wins.
    int resolveField(const QString &name) const
    {
        for (size_t i = 0; i < m_fields.size(); ++i)
            if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        syntaxError(m_text, QStringLiteral("pole „%1“ neexistuje").arg(name));
    }

    NodePtr parseComparison()
    {
        if (m_tok.type != TokenType::Name)
            fail(QStringLiteral("očekáván název pole"));
        auto node = std::make_shared<Node>();
        node->field = resolveField(m_tok.text);
        const FieldInfo &field = m_fields[size_t(node->field)];
        advance();
        // IS [NOT] NULL
        if (m_tok.type == TokenType::Is) {
            advance();
            bool negate = false;
            if (m_tok.type == TokenType::Not) {
                negate = true;
                advance();
            }
            if (m_tok.type != TokenType::Null)
                fail(QStringLiteral("očekáváno NULL"));
            advance();
            node->mode = negate ? Node::Mode::NotNull : Node::Mode::IsNull;
            return node;
        }
        if (m_tok.type == TokenType::Like) {
            node->op = Op::Like;
        } else if (m_tok.type == TokenType::Op) {
            const QString &o = m_tok.text;
            node->op = o == QLatin1String("=")    ? Op::Eq
                       : o == QLatin1String("<")  ? Op::Lt
                       : o == QLatin1String(">")  ? Op::Gt
                       : o == QLatin1String("<=") ? Op::Le
                       : o == QLatin1String(">=") ? Op::Ge
                                                  : Op::Ne;
        } else {
            fail(QStringLiteral("očekáván operátor"));
        }
        advance();
        // A copy, because advance() overwrites m_tok before compile() uses the value.
        const Token value = m_tok;
        if (value.type != TokenType::String && value.type != TokenType::Number
            && value.type != TokenType::Date && value.type != TokenType::Null)
            fail(QStringLiteral("očekávána hodnota"));
        advance();
        compile(*node, field, value);
        return node;
    }

    // The order of the checks matters. NULL and LIKE come first because they apply to date and
    // number columns as well; a LIKE text on a date column would otherwise be refused as no date.
    // Text comparison takes what remains, including a number literal against a text column.
    void compile(Node &node, const FieldInfo &field, const Token &value) const
    {
        if (field.kind == FieldKind::Blob)
            syntaxError(m_text, QStringLiteral("pole „%1“ nelze porovnávat").arg(field.name));
        // "= NULL" and "<> NULL" mean the same as IS NULL and IS NOT NULL; the other operators,
        // LIKE included, are refused.
        if (value.type == TokenType::Null) {
            if (node.op != Op::Eq && node.op != Op::Ne)
                syntaxError(m_text, QStringLiteral("NULL lze porovnat jen pomocí = a <>"));
            node.mode = node.op == Op::Eq ? Node::Mode::IsNull : Node::Mode::NotNull;
            return;
        }
        if (node.op == Op::Like) {
            if (value.type == TokenType::Date)
                syntaxError(m_text, QStringLiteral("LIKE potřebuje text"));
            node.mode = Node::Mode::Like;
            node.like = LikePattern(value.text);
            return;
        }
        auto useDate = [&](const DateValue &d) {
            node.mode = Node::Mode::Date;
            node.dayOnly = !d.hasTime;
            node.dateKey = d.key();
        };
        if (field.isDate()) {
            // An unquoted 12.5 reaches this point as a number and is refused, while a quoted text
            // still gets a try at parsing as a date.
            if (value.type == TokenType::Number)
                syntaxError(m_text, QStringLiteral("„%1“ není datum").arg(value.text));
            const auto d = value.date ? value.date : parseDateText(value.text);
            if (!d)
                syntaxError(m_text, QStringLiteral("„%1“ není datum").arg(value.text));
            useDate(*d);
            return;
        }
        // Date columns have returned above, so this compares the cells of a text or number column
        // as dates.
        if (value.type == TokenType::Date) {
            useDate(*value.date);
            return;
        }
        if (field.isNumber()) {
            bool ok = false;
            QString t = value.text.trimmed();
            // A quoted number may use the decimal comma: '1,5' becomes 1.5. A text that still does
            // not convert, such as 'abc', is not an error but drops to the text comparison below.
            if (value.type == TokenType::String)
                t.replace(QLatin1Char(','), QLatin1Char('.'));
            const double n = t.toDouble(&ok);
            if (ok) {
                node.mode = Node::Mode::Number;
                node.number = n;
                return;
            }
        }
        node.mode = Node::Mode::Text;
        node.literal = value.text;
        node.literalKey = collationKey(value.text);
    }

    const QString &m_text;
    const std::vector<FieldInfo> &m_fields;
    Lexer m_lexer;
    Token m_tok;
    int m_depth = 0;
};

} // namespace

FilterExpression FilterExpression::parse(const QString &text, const std::vector<FieldInfo> &fields)
{
    FilterExpression e;
    // A blank text gives an expression without a tree, and matches() then passes every row.
    if (text.trimmed().isEmpty())
        return e;
    Parser p(text, fields);
    e.m_root = p.parseAll();
    return e;
}

bool FilterExpression::matches(const RowRef &row) const
{
    return !m_root || m_root->eval(row);
}

} // namespace tv::db
