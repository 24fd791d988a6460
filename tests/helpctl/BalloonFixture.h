// Runs a check inside the modal display of the balloon: the check is queued
// before the call that opens the balloon and runs in its event loop. A
// watchdog unloads the balloon should a test leave it open.
#pragma once

#include "tipmora/CursorSource.h"
#include "tipmora/TipmoraCmd.h"
#include "tipmora/frmBubleBottom.h"
#include "tipmora/frmBubleTop.h"

#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace helpctl_test {

// Calls open() and, once the balloon is open, inside(balloon). Returns
// whether inside ran with an open balloon.
inline bool WhileOpen(const std::function<void()> &open,
                      const std::function<void(tipmora::frmBubleTop *)> &inside)
{
    bool ran = false;
    QTimer::singleShot(0, [&] {
        if (tipmora::frmBubleTop *balloon = tipmora::frmBubleTop::Loaded()) {
            ran = true;
            inside(balloon);
        }
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        ADD_FAILURE() << "balloon left open";
        tipmora::frmBubleTop::Unload();
        tipmora::frmBubleBottom::Unload();
    });
    watchdog.start(5000);
    open();
    return ran;
}

inline QPushButton *helpButton(tipmora::TipmoraCmd *cmd)
{
    return cmd->findChild<QPushButton *>(QStringLiteral("cmdKelvra"));
}

// Moves the cursor far away and runs the closing timer until its check.
inline void LeaveWithCursor(tipmora::frmBubleTop *balloon)
{
    tipmora::SetCursorSource([] { return QPoint(5000, 5000); });
    for (int i = 0; i <= 20 && tipmora::frmBubleTop::Loaded(); ++i)
        balloon->Timer1Tick();
}

// Puts the cursor at a fixed pixel and restores it afterwards.
class BalloonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tipmora::SetCursorSource([] { return QPoint(300, 300); });
        tipmora::frmBubleTop::SetExplodeEnabled(true);
    }
    void TearDown() override
    {
        tipmora::frmBubleTop::Unload();
        tipmora::frmBubleBottom::Unload();
        tipmora::SetCursorSource({});
    }
};

} // namespace helpctl_test
