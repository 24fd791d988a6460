// The patient record: the saved protocol "C1/2023" of Svobodová (the demo's
// "Protokol Cytologie": her name, "Vzorek" and "Závěr") opened on the canvas
// from the register, and a new protocol of hers; their values typed and saved
// with "Uložit".
#include "tests/app/typed/ProtocolCanvas.h"
#include "platform/db/Connection.h"
#include "protocols/ui/frmDocDesignForm.h"
#include "tests/support/GuiKeys.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

namespace tv::test::typed {
namespace {

constexpr qint64 kProtocol = 3;

// An item (1-based) of the protocol `where` picks, as the server reads it.
std::function<QString(World &)> item(const QString &where, int n)
{
    return [where, n](World &world) {
        return tildeItem(world, QStringLiteral("data_fields"), QStringLiteral("archiv WHERE ") + where, n);
    };
}

// The canvas `open` gives, on the protocol `where` picks: "Vzorek" and
// "Závěr" typed, saved with "Uložit" after its question.
TypedWindow protocolRow(const char *name, std::function<QWidget *(World &)> open, const QString &where)
{
    return {
        .name = QString::fromUtf8(name),
        .sysTables = {QStringLiteral("archiv")},
        .open = std::move(open),
        .prepare = {},
        .boxes =
            {
                {QStringLiteral("txtFormText1(0)"), QStringLiteral("výtěr z krku"), item(where, 2),
                 QStringLiteral("výtěr z krku")},
                {QStringLiteral("txtFormTextBox1(0)"), QStringLiteral("Zánět; kontrola za 14 dní."), item(where, 3),
                 QStringLiteral("Zánět; kontrola za 14 dní.")},
            },
        .enterMoves = {},
        .commit = [](QWidget *w) { userClick(w->findChild<QWidget *>(QStringLiteral("cmdSaveForm"))); },
        .commitAsks = QStringLiteral("Přejete si uložit dokument?"),
        .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose, Road::MainWindowClose, Road::NewLogin,
                  Road::MenuWindow},
        .roadBox = 0,
        .roadStored = item(where, 2),
        .roadSaved = QStringLiteral("výtěr z krku"),
        .closeButton = QStringLiteral("cmdCloseForm"),
        .asksOnRoad = true,
    };
}

const Add record{[] {
    TypedWindow w = protocolRow(
        "Pacienti: protokol", [](World &world) -> QWidget * { return openCytologyCanvas(world, 2, kProtocol); },
        QStringLiteral("`key` = %1").arg(kProtocol));
    // Another PC writes "stěr z nosu" as the protocol's second value.
    w.changeMeanwhile = [](World &world) {
        db::Connection(testConnectionString(world.sys))
            .execute(QStringLiteral("UPDATE archiv SET data_fields = CONCAT(SUBSTRING_INDEX(data_fields, '~', 1), "
                                    "'~stěr z nosu~', SUBSTRING(data_fields, CHAR_LENGTH(SUBSTRING_INDEX("
                                    "data_fields, '~', 2)) + 2)) WHERE `key` = %1")
                         .arg(kProtocol));
    };
    w.changedMeanwhile = QStringLiteral("stěr z nosu");
    return w;
}()};

// A new protocol of Svobodová on the same canvas: no row of it until a road
// saves it; its newest protocol is the one the walk reads.
const Add newRecord{protocolRow("Pacienti: nový protokol",
                                [](World &world) -> QWidget * { return openCytologyCanvas(world, 0); },
                                QStringLiteral("id_pac = 2 ORDER BY `key` DESC LIMIT 1"))};

} // namespace
} // namespace tv::test::typed
