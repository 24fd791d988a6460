// The form studio on the demo's "Protokol Cytologie": the field "Vzorek"
// (key 6: height 285, width 3000, font 10, order 2) selected on the canvas,
// its values typed in the tool panel and saved with its "Uložit".
#include "tests/app/typed/ProtocolCanvas.h"
#include "tests/support/GuiKeys.h"

#include "protocols/ui/frmDocDesignForm.h"
#include "protocols/ui/frmDocPanelForm.h"

#include <QTest>

#include <gtest/gtest.h>

namespace tv::test::typed {
namespace {

// height~width~top~left~font~bold~order~list~caption~access
std::function<QString(World &)> param(int n)
{
    return [n](World &world) {
        return tildeItem(world, QStringLiteral("param_field"), QStringLiteral("formulars WHERE `key` = 6"), n);
    };
}

QWidget *openStudio(World &world)
{
    protocols::frmDocDesignForm *canvas = openCytologyCanvas(world, 1);
    return canvas ? canvas->panel() : nullptr;
}

// The user clicks the field on the canvas, then into the panel.
void selectVzorek(QWidget *panel)
{
    auto *canvas = qobject_cast<protocols::frmDocDesignForm *>(panel->parentWidget());
    ASSERT_NE(canvas, nullptr);
    QWidget *field = canvas->sheet()->findChild<QWidget *>(QStringLiteral("txtFormText1(0)"));
    ASSERT_NE(field, nullptr);
    userClick(field);
    showActive(panel);
}

const Add studio{{
    .name = QStringLiteral("Studio formuláře: pole"),
    .sysTables = {QStringLiteral("formulars"), QStringLiteral("documents")},
    .open = openStudio,
    .prepare = selectVzorek,
    .boxes =
        {
            {QStringLiteral("txtTab"), QStringLiteral("5"), param(7), QStringLiteral("5")},
            {QStringLiteral("txtFont"), QStringLiteral("12"), param(5), QStringLiteral("12")},
            {QStringLiteral("txtSizeW"), QStringLiteral("4500"), param(2), QStringLiteral("4500")},
        },
    .enterMoves = {},
    .commit = [](QWidget *w) { userClick(w->findChild<QWidget *>(QStringLiteral("cmdSave"))); },
    .roads = {Road::CloseButton, Road::Escape, Road::TitleBarClose, Road::MainWindowClose, Road::NewLogin,
              Road::MenuWindow},
    .roadBox = 2, // the width
    .roadStored = param(2),
    .roadSaved = QStringLiteral("4500"),
    .closeButton = QStringLiteral("cmdClose"),
    .asksOnRoad = true,
}};

} // namespace
} // namespace tv::test::typed
