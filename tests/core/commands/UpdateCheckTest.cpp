// The update check: version comparison, addresses, and the fetch against a
// local HTTP server.
#include "tests/core/SettingsFixture.h"

#include "core/commands/UpdateCheck.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

using namespace tv::core;

namespace {

// Runs a table of version pairs. Parts are compared as numbers from the left, white space around
// the text is ignored, and a text that is not wholly a version never counts as newer, so an error
// page cannot trigger an offer.
TEST(VersionCompareTest, ComparesMajorMinorRevisionAsNumbers)
{
    struct Case {
        const char *fetched;
        const char *local;
        bool newer;
    };
    // Comparing as text would fail on 2.4.10 against 2.4.9, because "1" sorts before "9". A lone
    // "3" is accepted and wins on its first part.
    const Case cases[] = {
        {"9.0.27", "9.0.26", true},
        {"9.0.26", "9.0.26", false},
        {"9.0.25", "9.0.26", false},
        {"9.1.1", "9.0.26", true},   // joined digits would say 911 < 9026
        {"9.0.26", "9.1.1", false},
        {"10.0.0", "9.9.9", true},
        {"2.4.10", "2.4.9", true},
        {" 2.5.0\r\n", "2.4.1", true},
        {"3", "2.4.1", true},
        {"", "2.4.1", false},
        {"Error 404", "2.4.1", false},
        {"9.9.9 error", "2.4.1", false},
        {"<html>9.9.9</html>", "2.4.1", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(isNewerVersion(c.fetched, c.local), c.newer) << c.fetched << " vs " << c.local;
}

TEST(VersionCompareTest, Addresses)
{
    // A host without a scheme gets https, a given scheme is kept, and a trailing slash is not
    // doubled.
    EXPECT_EQ(updateVersionUrl("update.example.org").toString(), "https://update.example.org/zip/verze.txt");
    EXPECT_EQ(updateVersionUrl("http://update.example.org").toString(), "http://update.example.org/zip/verze.txt");
    EXPECT_EQ(updateDownloadUrl("https://update.example.org/").toString(),
              "https://update.example.org/downtarvido.php");
    EXPECT_FALSE(updateVersionUrl("  ").isValid());
}

using UpdateHostTest = SettingsFixture;

TEST_F(UpdateHostTest, NoBuiltInHost)
{
    // Without settings the host is empty. The value written through ini() comes next, and the one
    // written through user() wins over it.
    EXPECT_EQ(GetUpdateHost(), "");
    ini().write("NASTAVENI", "UPDATE_HOST", "file.example.org");
    EXPECT_EQ(GetUpdateHost(), "file.example.org");
    user().write("NASTAVENI", "UPDATE_HOST", "user.example.org");
    EXPECT_EQ(GetUpdateHost(), "user.example.org");
}

// Answers every request with `body` and records the request line.
class TinyHttpServer : public QTcpServer {
public:
    // Replies as soon as the first bytes of a request arrive, then closes. The socket is the inner
    // lambda's context object, so that connection ends with the socket.
    explicit TinyHttpServer(QByteArray body, int status = 200) : body_(std::move(body)), status_(status)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *s = nextPendingConnection();
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                const QByteArray request = s->readAll();
                requestLine = request.left(request.indexOf("\r\n"));
                // Content-Length must match the body, since the client uses it to tell when the
                // reply is complete. The reason phrase "X" is only filler.
                s->write("HTTP/1.1 " + QByteArray::number(status_) + " X\r\nContent-Length: "
                         + QByteArray::number(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_);
                s->disconnectFromHost();
            });
        });
        // No port is given, so the system picks a free one; host() asks for it afterwards.
        listen(QHostAddress::LocalHost);
    }
    // The scheme is spelled out because a bare host would be fetched over https, which this server
    // does not speak.
    QString host() const { return QString("http://127.0.0.1:%1").arg(serverPort()); }
    QByteArray requestLine;

private:
    QByteArray body_;
    int status_;
};

TEST(UpdateFetchTest, NewerVersionOffersTheDownloadPage)
{
    TinyHttpServer server("9.0.27");
    UpdateChecker checker;
    QSignalSpy offered(&checker, &UpdateChecker::updateAvailable);
    QSignalSpy done(&checker, &UpdateChecker::finished);
    checker.start(server.host(), "9.0.26");
    // Waiting runs the event loop, which also drives the server in this same thread; a blocking
    // wait would leave the request unanswered.
    ASSERT_TRUE(done.wait(5000));
    EXPECT_EQ(server.requestLine, "GET /zip/verze.txt HTTP/1.1");
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0][0].toUrl().toString(), QString("%1/downtarvido.php").arg(server.host()));
}

TEST(UpdateFetchTest, FailuresEndSilently)
{
    {
        // The body holds a newer version, so only the status 500 can hold back the offer.
        TinyHttpServer server("9.0.27", 500);
        UpdateChecker checker;
        QSignalSpy offered(&checker, &UpdateChecker::updateAvailable);
        QSignalSpy done(&checker, &UpdateChecker::finished);
        checker.start(server.host(), "9.0.26");
        ASSERT_TRUE(done.wait(5000));
        EXPECT_EQ(offered.size(), 0) << "an error page";
    }
    {
        // Opening and closing a listener yields a port that nothing listens on, so the connection
        // is refused.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        const quint16 port = closed.serverPort();
        closed.close();
        UpdateChecker checker;
        QSignalSpy offered(&checker, &UpdateChecker::updateAvailable);
        QSignalSpy done(&checker, &UpdateChecker::finished);
        checker.start(QString("127.0.0.1:%1").arg(port), "9.0.26");
        ASSERT_TRUE(done.wait(5000));
        EXPECT_EQ(offered.size(), 0) << "a refused connection";
    }
    {
        UpdateChecker checker;
        QSignalSpy done(&checker, &UpdateChecker::finished);
        checker.start("", "9.0.26");
        // The spy counts only signals that arrive during the wait, so finished must be emitted
        // after start() has returned, not inside it.
        EXPECT_TRUE(done.wait(1000)) << "no host: done at once";
    }
}

TEST(UpdateFetchTest, SilentServerTimesOut)
{
    QTcpServer silent; // accepts, never answers
    silent.listen(QHostAddress::LocalHost);
    UpdateChecker checker;
    QSignalSpy offered(&checker, &UpdateChecker::updateAvailable);
    QSignalSpy done(&checker, &UpdateChecker::finished);
    // The checker gets 300 ms and the spy 5000, so the wait succeeds only if the checker's own
    // time limit ends the request.
    checker.start(QString("127.0.0.1:%1").arg(silent.serverPort()), "9.0.26", 300);
    ASSERT_TRUE(done.wait(5000));
    EXPECT_EQ(offered.size(), 0);
}

} // namespace
