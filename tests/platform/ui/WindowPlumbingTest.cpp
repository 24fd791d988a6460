// The shared window plumbing: values shown as typed, MDI frames that go with
// their window, windows bounded by the screen, captions made to fit.
#include "platform/ui/MdiChild.h"
#include "platform/ui/PlainText.h"
#include "platform/ui/WindowFit.h"
#include "tests/support/MadeInPlace.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <utility>

using namespace tv::ui;

namespace {

const QStringList values = {QStringLiteral("<img src=\"/dev/zero\">"), QStringLiteral("<b>x</b>"),
                            QStringLiteral("… <script>alert(1)</script> O'Hara"), QStringLiteral("&lt; a & b"),
                            QStringLiteral("Řádek 1\nřádek 2")};

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// An area smaller than the frames in the tests ask for.
void showSmall(QMdiArea &area)
{
    area.resize(400, 300);
    area.show();
    settle();
}

// A window that may refuse to close.
class Refusing : public QWidget {
public:
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        if (refuse)
            e->ignore();
        else
            QWidget::closeEvent(e);
    }
};

} // namespace

TEST(PlainText, ValuesShowAsTypedAndLoadNothing)
{
    for (const QString &v : values) {
        QWidget window;
        auto *built = new QLabel(&window);
        plainTextLabels(&window);
        built->setText(v);
        EXPECT_EQ(built->textFormat(), Qt::PlainText);
        QLabel *made = plainLabel(v, &window);
        EXPECT_EQ(made->textFormat(), Qt::PlainText);
        EXPECT_EQ(made->text(), v);
        // A tool tip is read as rich text: escaped, it shows the characters.
        QTextDocument tip;
        tip.setHtml(plainToolTip(v));
        EXPECT_EQ(tip.toPlainText(), v) << v.toStdString();
        EXPECT_FALSE(plainToolTip(v).contains(QStringLiteral("<img"))) << v.toStdString();
    }
    EXPECT_TRUE(plainToolTip(QString()).isEmpty());
}

TEST(MdiChild, TheFrameGoesWithItsWindow)
{
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    struct Case {
        const char *what;
        std::function<void(QMdiSubWindow *, Refusing *)> act;
        bool refuse;
        bool frameStays;
    } cases[] = {
        {"the window closes itself", [](QMdiSubWindow *, Refusing *w) { w->close(); }, false, false},
        {"the window refuses to close", [](QMdiSubWindow *, Refusing *w) { w->close(); }, true, true},
        {"the frame is closed", [](QMdiSubWindow *f, Refusing *) { f->close(); }, false, false},
        {"the frame is closed, the window refuses", [](QMdiSubWindow *f, Refusing *) { f->close(); }, true, true},
        {"the window is deleted", [](QMdiSubWindow *, Refusing *w) { delete w; }, false, false},
        {"the frame is minimised", [](QMdiSubWindow *f, Refusing *) { f->showMinimized(); }, false, true},
    };
    for (const Case &c : cases) {
        auto *w = new Refusing;
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->refuse = c.refuse;
        QPointer<QMdiSubWindow> frame = addMdiChild(&area, w);
        EXPECT_EQ(addMdiChild(&area, w), frame.data()) << c.what << ": one frame per window";
        showInFront(w);
        settle();
        EXPECT_EQ(area.activeSubWindow(), frame.data()) << c.what;
        c.act(frame, w);
        settle();
        EXPECT_EQ(bool(frame), c.frameStays) << c.what;
        if (frame) {
            EXPECT_TRUE(frame->widget()) << c.what;
            w->refuse = false;
            frame->close();
            settle();
        }
        EXPECT_TRUE(area.subWindowList().isEmpty()) << c.what;
    }
}

TEST(MdiChild, ShowInFrontRestoresAndActivates)
{
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    auto *first = new QLineEdit;
    auto *second = new QLineEdit;
    QMdiSubWindow *one = addMdiChild(&area, first);
    addMdiChild(&area, second);
    showInFront(first);
    showInFront(second);
    one->showMinimized();
    showInFront(first);
    settle();
    EXPECT_EQ(area.activeSubWindow(), one);
    EXPECT_FALSE(one->isMinimized());
    EXPECT_GE(one->x(), 0);
    EXPECT_GE(one->y(), 0);
}

// A frame that opened smaller than its window asks for grows when the area
// grows; once gone, its ask goes with it: a frame made later at the same
// address (the allocator's choice; made sure of here) keeps its own size.
TEST(MdiChild, AGoneFramesAskGoesWithIt)
{
    class Asking : public QWidget {
    public:
        explicit Asking(QSize ask) : ask_(ask) {}
        QSize sizeHint() const override { return ask_; }

    private:
        QSize ask_;
    };
    QMdiArea area;
    showSmall(area);
    tv::test::MadeInPlace<QMdiSubWindow> frames;
    QMdiSubWindow *big = frames.make();
    big->setWidget(new Asking(QSize(900, 700)));
    ASSERT_EQ(addMdiChild(&area, big), big);
    showInFront(big);
    settle();
    ASSERT_LT(big->width(), 900);
    frames.destroy();
    settle();
    QMdiSubWindow *small = frames.make();
    small->setWidget(new Asking(QSize(150, 100)));
    ASSERT_EQ(small, big); // the same address
    ASSERT_EQ(addMdiChild(&area, small), small);
    showInFront(small);
    settle();
    const QSize before = small->size();
    area.resize(1200, 900);
    settle();
    EXPECT_EQ(small->size(), before);
}

namespace {

// A main window at `geometry` filled by its MDI area.
QMdiArea *areaFilling(QWidget &main, const QRect &geometry)
{
    auto *layout = new QHBoxLayout(&main);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *area = new QMdiArea(&main);
    layout->addWidget(area);
    main.setGeometry(geometry);
    return area;
}

} // namespace

// A window that cannot be made smaller than the main window's area: the
// main window in its normal size grows so that it opens whole in the area,
// as far as the screen has room; for one that fits, or with the main
// window maximised, the main window stays as it is.
TEST(MdiChild, TheMainWindowGrowsForAWindowThatCannotBeSmaller)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char *what;
        QSize least; // the window's minimum
        bool maximised;
        bool grows;
    } cases[] = {
        {"fits", {300, 200}, false, false},
        {"wider and taller than the area", {700, 450}, false, true},
        {"main window maximised", {700, 450}, true, false},
        {"wider than the screen", {screen.width() + 200, 200}, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget main;
        QMdiArea *area = areaFilling(main, QRect(screen.topLeft() + QPoint(100, 50), QSize(500, 400)));
        if (c.maximised)
            main.showMaximized();
        else
            main.show();
        settle();
        const QSize before = main.size();
        auto *content = new QWidget;
        content->setMinimumSize(c.least);
        addMdiChild(area, content);
        showInFront(content);
        settle();
        QMdiSubWindow *frame = mdiFrameOf(content);
        ASSERT_TRUE(frame);
        EXPECT_EQ(main.size() != before, c.grows) << main.width() << "x" << main.height();
        EXPECT_TRUE(screen.contains(main.frameGeometry())) << screen.width() << "x" << screen.height();
        if (c.least.width() < screen.width()) {
            EXPECT_TRUE(QRect(QPoint(0, 0), area->viewport()->size()).contains(frame->geometry()))
                << frame->width() << "x" << frame->height() << " in " << area->viewport()->width() << "x"
                << area->viewport()->height();
        }
    }
}

// After the main window grew for a large window, a second window opened
// after it, and the large one minimised and brought back, leave the main
// window as it is; a frame brought back stays whole in the area.
TEST(MdiChild, TheMainWindowStaysForASecondWindowAndARestore)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main;
    QMdiArea *area = areaFilling(main, QRect(screen.topLeft() + QPoint(40, 30), QSize(500, 400)));
    main.show();
    settle();
    auto *large = new QWidget;
    large->setMinimumSize(700, 450);
    addMdiChild(area, large);
    showInFront(large);
    settle();
    const QRect grown = main.geometry();
    ASSERT_NE(grown.size(), QSize(500, 400));

    auto *small = new QWidget;
    small->setMinimumSize(200, 150);
    addMdiChild(area, small);
    showInFront(small);
    settle();
    EXPECT_EQ(main.geometry(), grown);
    EXPECT_EQ(area->activeSubWindow(), mdiFrameOf(small));

    QMdiSubWindow *frame = mdiFrameOf(large);
    frame->showMinimized();
    settle();
    showInFront(large);
    settle();
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_EQ(area->activeSubWindow(), frame);
    EXPECT_EQ(main.geometry(), grown);
    EXPECT_TRUE(QRect(QPoint(0, 0), area->viewport()->size()).contains(frame->geometry()))
        << frame->x() << "," << frame->y() << " " << frame->width() << "x" << frame->height() << " in "
        << area->viewport()->width() << "x" << area->viewport()->height();
}

// A frame destroyed by another window's relayout while the area grows
// leaves no ask behind for a frame made later at its address.
TEST(MdiChild, AFrameGoneWhileTheAreaGrowsLeavesNoAsk)
{
    QMdiArea area;
    showSmall(area);
    tv::test::MadeInPlace<QMdiSubWindow> frames;
    QMdiSubWindow *gone = frames.make();
    gone->setWidget(new QWidget);
    area.addSubWindow(gone);
    gone->resize(200, 150);
    gone->show();
    QMdiSubWindow *other = area.addSubWindow(new QWidget);
    other->resize(200, 150);
    other->show();
    settle();
    ASSERT_EQ(area.subWindowList().first(), gone); // its round comes first
    growWithArea(gone, QSize(900, 700), [] {});
    bool destroyed = false;
    growWithArea(other, QSize(900, 700), [&] {
        if (!std::exchange(destroyed, true))
            frames.destroy();
    });
    area.resize(500, 400);
    settle();
    ASSERT_TRUE(destroyed);

    QMdiSubWindow *made = frames.make();
    made->setWidget(new QWidget);
    ASSERT_EQ(made, gone); // the same address
    area.addSubWindow(made);
    made->resize(150, 100);
    made->show();
    settle();
    area.resize(1200, 900);
    settle();
    EXPECT_EQ(made->size(), QSize(150, 100));
}

TEST(WindowFit, DesignedSizeOrTheScreensRoomWithScrolling)
{
    QWidget probe;
    const QSize room = screenRoom(&probe);
    ASSERT_GT(room.height(), 200);
    struct Case {
        const char *what;
        QSize design;
        bool scrolls;
    } cases[] = {
        {"room enough", QSize(room.width() / 2, room.height() / 2), false},
        {"too tall", QSize(room.width() / 2, room.height() + 100), true},
        {"too wide", QSize(room.width() + 100, room.height() / 2), true},
        {"too large both ways", room + QSize(100, 100), true},
    };
    for (const Case &c : cases) {
        QWidget window;
        QWidget *content = scrolledContent(&window);
        auto *bottomRight = new QLineEdit(content);
        bottomRight->setGeometry(c.design.width() - 60, c.design.height() - 25, 50, 20);
        setDesignSize(&window, c.design);
        window.show();
        settle();
        EXPECT_EQ(content->size(), c.design) << c.what;
        EXPECT_LE(window.width(), room.width()) << c.what;
        EXPECT_LE(window.height(), room.height()) << c.what;
        auto *scroll = window.findChild<QScrollArea *>();
        ASSERT_TRUE(scroll) << c.what;
        // The last control can be scrolled into view.
        scroll->ensureWidgetVisible(bottomRight);
        settle();
        const QRect seen(bottomRight->mapTo(scroll->viewport(), QPoint(0, 0)), bottomRight->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(seen)) << c.what;
        EXPECT_EQ(window.size() == c.design, !c.scrolls) << c.what;
    }
}

TEST(WindowFit, CaptionsAtFixedPlacesGetAFontThatFits)
{
    QWidget window;
    const QString text = QStringLiteral("Posunout rámeček s adresou pro obálku vertikálně na");
    auto *placed = new QLabel(text, &window);
    const int natural = QFontMetrics(placed->font()).horizontalAdvance(text);
    placed->setGeometry(0, 0, natural * 9 / 10, 20);
    // A box laid over a caption's right part leaves it the part before.
    auto *covered = new QLabel(QStringLiteral("Příjmení:"), &window);
    covered->setGeometry(0, 30, 200, 20);
    auto *box = new QLineEdit(&window);
    box->setGeometry(QFontMetrics(covered->font()).horizontalAdvance(covered->text()) * 9 / 10, 30, 100, 20);
    auto *hopeless = new QLabel(text, &window);
    hopeless->setGeometry(0, 60, 30, 20);
    auto *row = new QWidget(&window);
    auto *lay = new QHBoxLayout(row);
    auto *laidOut = new QLabel(text, row);
    lay->addWidget(laidOut);
    const QFont before = laidOut->font();

    fitCaptions(&window);
    EXPECT_LE(QFontMetrics(placed->font()).horizontalAdvance(text), placed->width());
    EXPECT_LT(placed->font().pointSizeF(), before.pointSizeF());
    EXPECT_LE(QFontMetrics(covered->font()).horizontalAdvance(covered->text()), box->x());
    EXPECT_EQ(hopeless->font().pointSizeF(), 7.0) << "never below 7 points";
    EXPECT_EQ(laidOut->font(), before) << "a layout gives its captions their room";
}
