/*
 * Shows the start-up splash for a fixed time and, while it is being built, also stores the Windows
 * folder in the globals. The constructor creates the labels, fills in the version and rights
 * texts, calls InitSystemFolders() and starts the timer last. From then on control lies with
 * tick(), which counts timeouts and ends the dialog through accept().
 */
#include "core/ui/frmZast.h"

#include "core/Globals.h"
#include "core/Version.h"
#include "platform/Paths.h"
#include "platform/ui/PlainText.h"

#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace tv::core::ui {

void InitSystemFolders()
{
    globals().WindowsFolder = paths::windowsFolder();
}

namespace {

// A size of 0 keeps the inherited font size, while the bold flag is applied either way. The parent
// owns the label, so callers need not delete it.
QLabel *label(QWidget *parent, const char *name, const QString &text, int pointSize = 0, bool bold = false)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    QFont f = l->font();
    if (pointSize > 0)
        f.setPointSize(pointSize);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

} // namespace

frmZast::frmZast(QWidget *parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmZast"));
    setModal(true);
    // The selector matches by object name, so it depends on the setObjectName() call above and
    // leaves child widgets without the border.
    setStyleSheet(QStringLiteral("QDialog#frmZast { background: #f4f6fa; border: 2px solid #2c4a7a; }"));

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(24, 20, 24, 16);
    auto *Image2 = new QFrame(this); // decorative band in place of the picture
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setFixedHeight(8);
    Image2->setStyleSheet(QStringLiteral("background: #2c4a7a;"));
    box->addWidget(Image2);
    box->addWidget(label(this, "Label1", QStringLiteral("Tarvido"), 26, true));
    box->addWidget(label(this, "Label6", QStringLiteral("MySQL DB aplikace"), 12));
    box->addWidget(label(this, "Label2",
                         QStringLiteral("Evidence skladu nákladového střediska a kontrola čerpání "
                                        "finančních prostředků GRANTu řešitelem.")));
    box->addWidget(label(this, "Label4",
                         QStringLiteral("Archivy skladového hospodářství.\n"
                                        "Tvorba lékařské dokumentace. Studio formuláře")));
    box->addWidget(label(this, "Label3", QStringLiteral("Tarvido"), 10, true));
    lblVerze = label(this, "lblVerze", {});
    Label5 = label(this, "Label5", {}, 8);
    box->addWidget(lblVerze);
    box->addWidget(Label5);
    setFixedSize(460, 320);
    tv::ui::plainTextLabels(this);

    // Load.
    lblVerze->setText((QStringLiteral("verze ") + programVersionText()).trimmed());
    Label5->setText(rightsNotice());
    InitSystemFolders();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(40);
    connect(Timer1, &QTimer::timeout, this, &frmZast::tick);
    Timer1->start();
}

void frmZast::tick()
{
    ++ticks_;
    // The interval serves as the tick limit too, so changing it alters the duration quadratically:
    // 40 gives 40 x 40 ms = 1.6 s, 50 would give 50 x 50 ms = 2.5 s.
    if (ticks_ == Timer1->interval()) {
        Timer1->stop();
        accept();
    }
}

} // namespace tv::core::ui
