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

std::function<QString(World &)> item(int n)
{
    return [n](World &world) {
        return tildeItem(world, QStringLiteral("data_fields"),
                         QStringLiteral("archiv WHERE `key` = %1").arg(kProtocol), n);
    };
}

// An item of Svobodová's newest protocol, as the server reads it.
std::function<QString(World &)> newest(int n)
{
    return [n](World &world) {
        return tildeItem(world, QStringLiteral("data_fields"),
                         QStringLiteral("archiv WHERE id_pac = 2 ORDER BY `key` DESC LIMIT 1"), n);
    };
}

const Add record{{
    .name = QStringLiteral("Pacienti: protokol"),
    .sysTables = {QStringLiteral("archiv")},
    .open = [](World &world) -> QWidget * { return openCytologyCanvas(world, 2, kProtocol); },
    .prepare = {},
    .boxes =
        {
            {QStringLiteral("txtFormText1(0)"), QStringLiteral("výtěr z krku"), item(2),
             QStringLiteral("výtěr z krku")},
            {QStringLiteral("txtFormTextBox1(0)"), QStringLiteral("Zánět; kontrola za 14 dní."), item(3),
             QStringLiteral("Zánět; kontrola za 14 dní.")},
        },
    .enterMoves = {},
    .commit = [](QWidget *w) { userClick(w->findChild<QWidget *>(QStringLiteral("cmdSaveForm"))); },
    .commitAsks = QStringLiteral("Přejete si uložit dokument?"),
    .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose, Road::MainWindowClose, Road::NewLogin,
              Road::MenuWindow},
    .roadBox = 0,
    .roadStored = item(2),
    .roadSaved = QStringLiteral("výtěr z krku"),
    .closeButton = QStringLiteral("cmdCloseForm"),
    .asksOnRoad = true,
    // Another PC writes "stěr z nosu" as the protocol's second value.
    .changeMeanwhile =
        [](World &world) {
            db::Connection(testConnectionString(world.sys))
                .execute(QStringLiteral("UPDATE archiv SET data_fields = CONCAT(SUBSTRING_INDEX(data_fields, '~', 1), "
                                        "'~stěr z nosu~', SUBSTRING(data_fields, CHAR_LENGTH(SUBSTRING_INDEX("
                                        "data_fields, '~', 2)) + 2)) WHERE `key` = %1")
                             .arg(kProtocol));
        },
    .changedMeanwhile = QStringLiteral("stěr z nosu"),
}};

// A new protocol of Svobodová on the same canvas: no row of it until a road
// saves it.
const Add newRecord{{
    .name = QStringLiteral("Pacienti: nový protokol"),
    .sysTables = {QStringLiteral("archiv")},
    .open = [](World &world) -> QWidget * { return openCytologyCanvas(world, 0); },
    .prepare = {},
    .boxes =
        {
            {QStringLiteral("txtFormText1(0)"), QStringLiteral("výtěr z krku"), newest(2),
             QStringLiteral("výtěr z krku")},
            {QStringLiteral("txtFormTextBox1(0)"), QStringLiteral("Zánět; kontrola za 14 dní."), newest(3),
             QStringLiteral("Zánět; kontrola za 14 dní.")},
        },
    .enterMoves = {},
    .commit = [](QWidget *w) { userClick(w->findChild<QWidget *>(QStringLiteral("cmdSaveForm"))); },
    .commitAsks = QStringLiteral("Přejete si uložit dokument?"),
    .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose, Road::MainWindowClose, Road::NewLogin,
              Road::MenuWindow},
    .roadBox = 0,
    .roadStored = newest(2),
    .roadSaved = QStringLiteral("výtěr z krku"),
    .closeButton = QStringLiteral("cmdCloseForm"),
    .asksOnRoad = true,
}};

} // namespace
} // namespace tv::test::typed
