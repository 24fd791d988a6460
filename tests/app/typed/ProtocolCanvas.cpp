/*
 * Asks the command layer for a shared, modeless form window in the main window's area, with
 * properties that depend on the mode, then finds it among the area's children; single items of a
 * list column are split out by the server.
 */
#include "tests/app/typed/ProtocolCanvas.h"

#include "core/commands/CommandTable.h"
#include "core/commands/ui/WindowRegistry.h"
#include "core/ui/frmMDIMain.h"
#include "protocols/ui/frmDocDesignForm.h"

#include <QMdiArea>

#include <gtest/gtest.h>

namespace tv::test::typed {

protocols::frmDocDesignForm *openCytologyCanvas(World &world, int mode, qint64 protocol)
{
    core::commands::WindowRequest r;
    r.window = QStringLiteral("frmDocDesignForm");
    r.instance = core::commands::Instance::Shared;
    r.showing = core::commands::Showing::Modeless;
    r.properties = {{QStringLiteral("LoadModeFrm"), mode},
                    {QStringLiteral("IDForm"), 2},
                    {QStringLiteral("TitleForm"), QStringLiteral("Protokol Cytologie")}};
    // Mode 1 is sent without a patient; modes 0 and 2 carry one, and only mode 2 adds the
    // protocol's key.
    if (mode != 1)
        r.properties += {{QStringLiteral("IDPac"), 2}};
    if (mode == 2)
        r.properties += {{QStringLiteral("IDProt"), protocol}};
    EXPECT_TRUE(core::commands::ui::openWindow(r, world.main, world.main->mdiArea()));
    auto *canvas = world.main->mdiArea()->findChild<protocols::frmDocDesignForm *>();
    EXPECT_NE(canvas, nullptr);
    world.record = protocol;
    return canvas;
}

QString tildeItem(World &world, const QString &column, const QString &from, int item)
{
    // The inner call keeps the first n items, the outer one the last of these: item 2 of "a~b~c"
    // comes from "a~b" as "b".
    return world.value(world.sys, QStringLiteral("SELECT SUBSTRING_INDEX(SUBSTRING_INDEX(%1, '~', %2), '~', -1) FROM %3")
                                      .arg(column)
                                      .arg(item)
                                      .arg(from));
}

} // namespace tv::test::typed
