/*
 * Opens the patient register and the form canvas as modeless windows, inside the MDI area when
 * there is one and as windows of the owner otherwise. For each of the two a static QPointer
 * remembers the open instance and turns null once it is destroyed. A second command treats them
 * differently: the register is brought to the front, while the canvas is closed and replaced. The
 * protocol menu gets its entries from here too, and a canvas that changes the document types has
 * that menu refreshed.
 */
#include "app/wiring/ProtocolWindows.h"

#include "core/commands/ui/MainCommands.h"
#include "core/commands/ui/WindowRegistry.h"
#include "documents/ProtocolServices.h"
#include "platform/ui/MdiChild.h"
#include "platform/ui/WindowHelpers.h"
#include "protocols/ui/frmDocDesignForm.h"
#include "protocols/ui/frmDocPacient.h"

#include <QMdiSubWindow>
#include <QPointer>

namespace tv::app::wiring {
namespace {

namespace ui = tv::core::commands::ui;
using tv::core::commands::WindowRequest;
using tv::protocols::frmDocDesignForm;
using tv::protocols::frmDocPacient;

QPointer<frmDocDesignForm> &sharedCanvas()
{
    static QPointer<frmDocDesignForm> w;
    return w;
}

bool openCanvas(const WindowRequest &request, QWidget *owner, QMdiArea *mdi)
{
    QPointer<frmDocDesignForm> &shared = sharedCanvas();
    // When closeCanvas() returns false the open canvas stays and no new one is made; the request
    // still counts as handled.
    if (shared) {
        // One canvas at a time: the open one is closed first (it asks).
        if (!shared->closeCanvas())
            return true;
    }
    auto *canvas = new frmDocDesignForm(mdi ? nullptr : owner);
    for (const auto &p : request.properties)
        canvas->setProperty(p.name.toLatin1().constData(), p.value);
    // The canvas is also the connection's context object, so the connection ends with it.
    QObject::connect(canvas, &frmDocDesignForm::documentTypesChanged, canvas, [] { ui::refreshProtocolMenu(); });
    shared = canvas;
    if (mdi)
        tv::ui::addMdiChild(mdi, canvas)->show();
    else
        canvas->show();
    canvas->load();
    tv::ui::showInFront(canvas);
    return true;
}

QPointer<frmDocPacient> &sharedRegister()
{
    static QPointer<frmDocPacient> w;
    return w;
}

// The patient register: one shared MDI child; a second command brings the
// open one to the front.
bool openRegister(const WindowRequest &, QWidget *owner, QMdiArea *mdi)
{
    QPointer<frmDocPacient> &shared = sharedRegister();
    if (shared) {
        tv::ui::showInFront(shared);
        return true;
    }
    // show() does not block, so the guard can last until the function returns and covers the load
    // as well.
    tv::ui::HourglassGuard hourglass;
    auto *reg = new frmDocPacient(mdi ? nullptr : owner);
    shared = reg;
    if (mdi)
        tv::ui::addMdiChild(mdi, reg,
                            Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
            ->show();
    else
        reg->show();
    reg->load();
    tv::ui::showInFront(reg);
    return true;
}

} // namespace

void registerProtocolWindows()
{
    ui::registerWindowOpener(QStringLiteral("frmDocPacient"), openRegister);
    ui::registerWindowOpener(QStringLiteral("frmDocDesignForm"), openCanvas);
    // The entries are fetched anew on each call of the source, so a refresh does not work from a
    // list kept since start-up.
    ui::setProtocolMenuSource([] {
        QList<ui::ProtocolMenuEntry> entries;
        for (const auto &item : tv::documents::FillProtocolMenu())
            entries.append({item.key, item.text, item.tag});
        return entries;
    });
}

} // namespace tv::app::wiring
