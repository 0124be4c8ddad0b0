// Nothing of what the main window shows is cut off or scrolls sideways: the captured list after a load, a
// long notice in the status bar, the live labels before their first sample.
#include "UiTestSupport.h"
#include "ui/history/ColorFileDialogs.h"
#include "widgets/FramelessFrame.h"
#include "widgets/LiveLabel.h"
#include "widgets/PanelStatusBar.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QListView>
#include <QScrollBar>

namespace {

constexpr QPoint Pointer(100, 100);
constexpr unsigned AltKey = 1; // ShortCut::ModAlt
constexpr std::uint16_t KeyC = 0x43;

// Answers "打开" with one file name.
class OpenDialog : public ColorFileDialogs {
public:
    explicit OpenDialog(QString fileName)
        : m_fileName(std::move(fileName))
    {
    }
    QString openFileName(QWidget*) override { return m_fileName; }
    QString saveFileName(QWidget*) override { return QString(); }

private:
    QString m_fileName;
};

// `widget` drawn over white, cut to its own rectangle as the window shows it.
QImage picture(QWidget* widget, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

int inkPixels(const QImage& image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixel(x, y) != qRgb(255, 255, 255);
    return ink;
}

} // namespace

class ClippingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadedListScrollsVerticallyOnly();
    void longNoticeEndsInView();
    void designedLabelTextsShownWhole();

private:
    std::unique_ptr<TFormGetcolor> shownForm(UiTestFixture& fixture, const QStringList& settings = {});
};

std::unique_ptr<TFormGetcolor> ClippingTest::shownForm(UiTestFixture& fixture, const QStringList& settings)
{
    if (!settings.isEmpty())
        fixture.writeSettings(settings);
    fixture.sampler.setPointer(Pointer);
    auto form = fixture.createForm();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        qFatal("the main window is not exposed");
    return form;
}

void ClippingTest::loadedListScrollsVerticallyOnly()
{
    UiTestFixture fixture;
    auto form = shownForm(fixture);
    QTemporaryDir files;
    QFile colours(files.filePath(QStringLiteral("ten.zvc")));
    QVERIFY(colours.open(QIODevice::WriteOnly));
    // Rows 0..9 in ten greys, row 6 the one the bottom of the list cuts.
    for (int row = 0; row < 10; ++row)
        colours.write(QByteArray::number(0x0A0A0A * (row + 1)) + "\r\n");
    colours.close();
    form->setFileDialogs(std::make_unique<OpenDialog>(colours.fileName()));

    fixture.sampler.fill(QRect(Pointer - QPoint(30, 30), QSize(60, 60)), qRgb(255, 128, 0));
    QVERIFY(fixture.hotkey.pressCombination(AltKey, KeyC));
    control<QAction>(form.get(), "Mopen")->trigger();

    auto* list = control<QListView>(form.get(), "ListBox");
    QCOMPARE(list->model()->rowCount(), 10);
    // Fails the test (the caller returns when QTest::currentTestFailed()).
    const auto checkShown = [list](const char* when) {
        // The list lays its rows out at the next turn of the event loop.
        QTRY_VERIFY2(list->verticalScrollBar()->isVisible(), when);
        QVERIFY2(!list->horizontalScrollBar()->isVisible(), when);
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(list->viewport()->height(), 129);
        // The bottom pixels of the list show the seventh row, whose lower half is out of view (right of its
        // text).
        const QImage shown = list->viewport()->grab().toImage();
        QCOMPARE(QColor(shown.pixel(shown.width() - 5, 127)), QColor(0x46, 0x46, 0x46));
        // Each row fills the width beside the vertical scroll bar, white border included.
        QCOMPARE(list->visualRect(list->model()->index(0, 0)).width(), list->viewport()->width());
    };
    checkShown("after the load");
    if (QTest::currentTestFailed())
        return;
    auto* selector = control<QComboBox>(form.get(), "combox_rgb");
    selector->setCurrentIndex(1);
    Q_EMIT selector->activated(1);
    checkShown("after a notation change");
}

void ClippingTest::longNoticeEndsInView()
{
    UiTestFixture fixture;
    auto form = shownForm(fixture);
    auto* bar = control<PanelStatusBar>(form.get(), "StatusBar");
    const QString notice = QStringLiteral("新版本已经发布，欢迎下载使用，更多功能请访问我们的网站了解详情");
    bar->setPanelText(2, notice);

    const PanelStatusBar::ShownText shown = bar->shownText(2);
    QVERIFY(shown.shortened);
    QVERIFY(shown.text.endsWith(QChar(0x2026)));
    QVERIFY(notice.startsWith(shown.text.chopped(1)));
    // The whole shortened text, its ellipsis last, lies left of the window's right border.
    const int textEnd
        = bar->mapTo(form.get(), shown.area.topLeft()).x() + QFontMetrics(shown.font).horizontalAdvance(shown.text);
    QVERIFY2(textEnd <= form->width() - FramelessFrame::BorderWidth, qPrintable(QString::number(textEnd)));
}

void ClippingTest::designedLabelTextsShownWhole()
{
    // In the drag method nothing is sampled before the first drag: the designed texts stay.
    UiTestFixture fixture;
    auto form = shownForm(fixture, { QStringLiteral("[Options]"), QStringLiteral("Method=0") });
    for (const char* name : { "lab_xy", "lab_rgb" }) {
        auto* label = control<LiveLabel>(form.get(), name);
        QCOMPARE(label->text(), QString::fromUtf8(qstrcmp(name, "lab_xy") == 0 ? "[X,     Y]" : "R,G,B"));
        // The same text with room to spare: every pixel of its ink shows in the window too.
        LiveLabel roomy(label->text());
        roomy.setFont(label->font());
        const QSize room(label->width() + 40, label->height());
        roomy.resize(room);
        const int wholeInk = inkPixels(picture(&roomy, room));
        QVERIFY(wholeInk > 0);
        QCOMPARE(inkPixels(picture(label, label->size())), wholeInk);
    }
}

CHROMAPICK_UI_TEST_MAIN(ClippingTest)
#include "tst_clipping.moc"
