/*
 * Runs two store windows modally and copies their public fields into plain structs for the caller.
 * The take-over reuses one window, so its state is set anew before load(), while the search builds
 * a fresh dialog for each call.
 */
#include "store/ui/StoreItemTakeOver.h"

#include "store/ui/frmFindAll.h"
#include "store/ui/frmREDORE.h"

#include <QLabel>
#include <QPointer>

namespace tv::store::ui {

frmREDORE &sharedStoreWindow(QWidget *parent)
{
    // Becomes null when a parent destroys the window, so the next call creates another; while it
    // lives, a later `parent` is ignored.
    static QPointer<frmREDORE> shared;
    if (!shared)
        shared = new frmREDORE(parent);
    return *shared;
}

TakenItem takeOverItem(const TakeOverRequest &request, QWidget *parent)
{
    frmREDORE &w = sharedStoreWindow(parent);
    if (!request.connectionString.isEmpty())
        w.connectionString = request.connectionString;
    w.TypeLoad = 1;
    w.OpenFile = request.storeName;
    w.OpenTable = request.storeTable;
    if (!w.load())
        return {};
    w.Label1->setText(QStringLiteral("Seznam skladu - ") + request.storeName);
    if (request.startItem)
        w.moveToItem(*request.startItem);
    else
        w.moveToEnd();
    // Cleared after load(), whose rowChanged() can fill ChangeNazev with the current row.
    w.ChangeCena.clear();
    w.ChangeNazev.clear();
    w.ChangeBaleni.clear();
    w.exec();
    return {w.ChangeNazev, w.ChangeCena, w.ChangeBaleni};
}

FoundStoreItem findInStores(const QString &text, const QString &connectionString, QWidget *parent)
{
    frmFindAll find(parent);
    find.connectionString = connectionString;
    find.mLineInput = text;
    find.exec();
    return {find.mLineOutput, find.mNazActualSklad, find.mActualSklad};
}

} // namespace tv::store::ui
