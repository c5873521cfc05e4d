// The stand-in controls: the image viewer's scale, centring and scrolling, the image control's
// fitted picture, the picture box's preview copy, the embedded edit button and the track bar.
#include "ProgramFixture.h"

#include "EditButton.h"
#include "FittedPicture.h"
#include "ImageControl.h"
#include "ImageViewer.h"
#include "MenuBar.h"
#include "PictureBox.h"
#include "TrackBar.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>

namespace {

// Sends all the notches as a single event with a delta of 120 each, so 300 notches arrive as one
// jump of 36000 and the viewer has to limit the result itself. The event goes to the viewport,
// where a scroll area receives its wheel input, and sendEvent returns after it is handled, so
// callers can read the scale at once.
void turnWheel(quill::ImageViewer& viewer, int notches)
{
    const QPointF at = viewer.viewport()->rect().center();
    QWheelEvent event(at, viewer.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewer.viewport(), &event);
}

} // namespace

// Qt Test runs each private slot as a test and calls it once per row of the table built by the
// slot of the same name ending in _data. The class has no fields: every test builds its own
// widgets, so no scale, focus or scrolling passes from one to the next. Since Q_OBJECT stands in a
// .cpp file, the moc output has to be included at the end.
class WidgetsTest : public QObject {
    Q_OBJECT

private slots:
    // The expected scale is 1 + 0.04 x notches, added and not compounded: five up give 1.2, where
    // 1.04 to the fifth would give about 1.217. The last two rows pass the limits: -30 would give
    // -0.2 and stops at 0.01, 300 would give 13 and stops at 10.
    void theViewerZoomsByTheWheel_data()
    {
        QTest::addColumn<int>("notches");
        QTest::addColumn<double>("scale");
        QTest::newRow("one up") << 1 << 1.04;
        QTest::newRow("one down") << -1 << 0.96;
        QTest::newRow("five up") << 5 << 1.2;
        QTest::newRow("no lower than 0.01") << -30 << 0.01;
        QTest::newRow("no higher than 10") << 300 << 10.0;
    }

    void theViewerZoomsByTheWheel()
    {
        QFETCH(int, notches);
        QFETCH(double, scale);
        quill::ImageViewer viewer;
        viewer.resize(400, 300);
        viewer.setBitmap(solidPicture(QSize(100, 50), 0xFF000000));
        QCOMPARE(viewer.BitmapScale(), 1.0);
        turnWheel(viewer, notches);
        QCOMPARE(viewer.BitmapScale(), scale);
    }

    // The same 0.04 steps as the wheel, but one key at a time, so the limit has to hold on
    // repeated presses: 225 pluses reach 10 and 25 minuses reach the bottom, and the remaining
    // presses must change nothing. The rows for 0 and 1 press plus first, so that the scale has
    // left 1 before the key under test sets it.
    void theKeyboardZoomsAsTheWheelDoes_data()
    {
        QTest::addColumn<QList<int>>("keys"); // each with Ctrl
        QTest::addColumn<double>("scale");
        QTest::newRow("plus") << QList<int>{Qt::Key_Plus} << 1.04;
        QTest::newRow("equals, the plus key unshifted") << QList<int>{Qt::Key_Equal} << 1.04;
        QTest::newRow("minus twice") << QList<int>{Qt::Key_Minus, Qt::Key_Minus} << 0.92;
        QTest::newRow("0 back to scale 1") << QList<int>{Qt::Key_Plus, Qt::Key_Plus, Qt::Key_Plus, Qt::Key_0} << 1.0;
        QTest::newRow("no higher than 10") << QList<int>(300, Qt::Key_Plus) << 10.0;
        QTest::newRow("no lower than 0.01") << QList<int>(30, Qt::Key_Minus) << 0.01;
        // One picture pixel per device pixel: the run at QT_SCALE_FACTOR=2 expects 0.5.
        QTest::newRow("1: pixel for pixel")
            << QList<int>{Qt::Key_Plus, Qt::Key_1} << 1.0 / qEnvironmentVariable("QT_SCALE_FACTOR", "1").toDouble();
    }

    // Wherever the focus is in the viewer's window.
    void theKeyboardZoomsAsTheWheelDoes()
    {
        QFETCH(QList<int>, keys);
        QFETCH(double, scale);
        QWidget window;
        auto* field = new QLineEdit(&window);
        auto* viewer = new quill::ImageViewer(&window);
        viewer->setGeometry(0, 30, 400, 300);
        window.resize(400, 330);
        window.show();
        // A widget only gets the keyboard focus in an active window, so setFocus has to come after
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        viewer->setBitmap(solidPicture(QSize(100, 50), 0xFF000000));
        for (const int key : keys)
            QTest::keyClick(field, Qt::Key(key), Qt::ControlModifier);
        // 0.04 has no exact binary form, so hundreds of steps may leave a small rounding error;
        // the absolute margin allows for it.
        QVERIFY(qAbs(viewer->BitmapScale() - scale) < 1e-9);
    }

    void aSmallPictureIsCentredAtScale1()
    {
        quill::ImageViewer viewer;
        viewer.resize(400, 300);
        viewer.show();
        viewer.setBitmap(solidPicture(QSize(100, 50), 0xFF000000));
        // The frame takes part of the 400 x 300, so the expected place is worked out from the
        // viewport. The divisions below are in whole numbers: an odd remainder loses its half
        // pixel, and the picture is expected on whole pixels.
        const QSize view = viewer.viewport()->size();
        QCOMPARE(viewer.pictureRect(), QRectF((view.width() - 100) / 2, (view.height() - 50) / 2, 100, 50));
        QCOMPARE(viewer.horizontalScrollBar()->maximum(), 0);
        QCOMPARE(viewer.verticalScrollBar()->maximum(), 0);
    }

    void aLargePictureScrolls()
    {
        quill::ImageViewer viewer;
        viewer.resize(400, 300);
        viewer.show();
        viewer.setBitmap(solidPicture(QSize(1000, 2000), 0xFF000000));
        // Read after the picture is set, because the scroll bars it calls for may take room from
        // the viewport.
        const QSize view = viewer.viewport()->size();
        QCOMPARE(viewer.horizontalScrollBar()->maximum(), 1000 - view.width());
        QCOMPARE(viewer.verticalScrollBar()->maximum(), 2000 - view.height());
        viewer.verticalScrollBar()->setValue(500);
        // Scrolling moves the picture the opposite way: a bar at 500 puts its top 500 pixels above
        // the view.
        QCOMPARE(viewer.pictureRect().topLeft(), QPointF(0, -500));
    }

    void aNewPictureStartsAtScale1_data()
    {
        QTest::addColumn<QSize>("next");
        QTest::addColumn<bool>("larger"); // than the view
        QTest::newRow("larger: at its top-left corner") << QSize(1000, 2000) << true;
        QTest::newRow("smaller: centred") << QSize(100, 50) << false;
    }

    // Whatever the scale and scrolling the last picture was left at.
    void aNewPictureStartsAtScale1()
    {
        QFETCH(QSize, next);
        QFETCH(bool, larger);
        quill::ImageViewer viewer;
        viewer.resize(400, 300);
        viewer.show();
        viewer.setBitmap(solidPicture(QSize(600, 500), 0xFF000000));
        // 1 + 300 x 0.04 is 13, held at 10, which makes the picture 6000 x 5000 and leaves room
        // for the scroll positions set below.
        turnWheel(viewer, 300);
        QCOMPARE(viewer.BitmapScale(), 10.0);
        viewer.horizontalScrollBar()->setValue(2000);
        viewer.verticalScrollBar()->setValue(1500);
        viewer.setBitmap(solidPicture(next, 0xFFFFFFFF));
        QCOMPARE(viewer.BitmapScale(), 1.0);
        const QSize view = viewer.viewport()->size();
        if (larger) {
            QCOMPARE(viewer.pictureRect(), QRectF(0, 0, next.width(), next.height()));
            // The new range alone would not bring the bars to 0: a picture 2000 high in a view of
            // less than 300 still allows the old 1500, and the horizontal bar would merely drop to
            // its new maximum. Only a real reset gives 0.
            QCOMPARE(viewer.horizontalScrollBar()->value(), 0);
            QCOMPARE(viewer.verticalScrollBar()->value(), 0);
            QCOMPARE(viewer.verticalScrollBar()->maximum(), next.height() - view.height());
        } else {
            QCOMPARE(viewer.pictureRect(),
                     QRectF((view.width() - next.width()) / 2, (view.height() - next.height()) / 2, next.width(), next.height()));
        }
    }

    // The rows cover both ways in (F10 and Alt), both ways out without a choice (Escape and a
    // second Alt), and the three keys that trigger an entry. Enter alone shows that the bar takes
    // no keys before it is entered.
    void theMenuBarIsReachedByTheKeyboard_data()
    {
        QTest::addColumn<QList<int>>("keys"); // pressed and released, one after the other
        QTest::addColumn<QString>("triggered"); // empty: none
        QTest::newRow("F10, Enter: the first") << QList<int>{Qt::Key_F10, Qt::Key_Return} << "first";
        QTest::newRow("F10, Right, Space: the second") << QList<int>{Qt::Key_F10, Qt::Key_Right, Qt::Key_Space} << "second";
        QTest::newRow("Alt, Enter: the first") << QList<int>{Qt::Key_Alt, Qt::Key_Return} << "first";
        QTest::newRow("Alt, Right, Right, Enter: the third") << QList<int>{Qt::Key_Alt, Qt::Key_Right, Qt::Key_Right, Qt::Key_Enter} << "third";
        QTest::newRow("F10, Escape, Enter: none") << QList<int>{Qt::Key_F10, Qt::Key_Escape, Qt::Key_Return} << "";
        QTest::newRow("Alt twice, Enter: none") << QList<int>{Qt::Key_Alt, Qt::Key_Alt, Qt::Key_Return} << "";
        QTest::newRow("Enter alone: none") << QList<int>{Qt::Key_Return} << "";
    }

    void theMenuBarIsReachedByTheKeyboard()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, triggered);
        QWidget window;
        window.resize(300, 100);
        auto* menuBar = new quill::MenuBar(&window);
        menuBar->setGeometry(0, 0, 300, 24);
        auto* edit = new QLineEdit(&window);
        edit->setGeometry(10, 40, 200, 22);
        QStringList ran;
        for (const char* caption : {"first", "second", "third"}) {
            QAction* action = menuBar->addAction(QString::fromLatin1(caption));
            connect(action, &QAction::triggered, [&ran, caption] { ran += QString::fromLatin1(caption); });
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        for (const int key : keys) {
            // Looked up again for every key, since F10, Alt or Escape may have moved the focus
            // between the menu bar and the edit.
            QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
            const Qt::KeyboardModifiers held = key == Qt::Key_Alt ? Qt::AltModifier : Qt::NoModifier;
            QTest::keyPress(focused, Qt::Key(key), held);
            // The press may itself have moved the focus, so the release goes to whichever widget
            // has it now, as with a real keyboard.
            QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key(key));
        }
        // Comparing the whole list also catches an action that ran twice or a second one that ran
        // along with it.
        QCOMPARE(ran, triggered.isEmpty() ? QStringList() : QStringList{triggered});
        // Afterwards the focus is back where it was.
        QCOMPARE(QApplication::focusWidget(), edit);
    }

    void clearingKeepsTheSize()
    {
        quill::ImageViewer viewer;
        viewer.setBitmap(solidPicture(QSize(30, 20), 0xFFFFFFFF));
        viewer.clearBitmap(0xFF000000);
        QCOMPARE(viewer.bitmap().size(), QSize(30, 20));
        // The bottom right pixel, so the fill must have reached the end of the picture.
        QCOMPARE(viewer.bitmap().pixel(29, 19), 0xFF000000u);
    }

    // The control less 5 on each side is the room for the picture, and the tighter side sets the
    // scale. Tall: 330 / 365 gives a height of 501.8, cut to 501, and the top is 5 + (520 - 501) /
    // 2 = 14.5. Wide: the smaller of 200 / 100 and 100 / 20 is 2, giving 200 x 40 with its top at
    // 5 + (100 - 40) / 2 = 35.
    void theImageControlFitsItsPictureInset5_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("control");
        QTest::addColumn<QRectF>("drawn");
        // 365 x 555 into 330 x 520: the width decides.
        QTest::newRow("tall picture, reduced") << QSize(365, 555) << QSize(340, 530) << QRectF(5, 14.5, 330, 501);
        QTest::newRow("wide picture, enlarged") << QSize(100, 20) << QSize(210, 110) << QRectF(5, 35, 200, 40);
    }

    void theImageControlFitsItsPictureInset5()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, control);
        QFETCH(QRectF, drawn);
        const QImage fitted = quill::fittedPicture(solidPicture(picture, 0xFF000000), control - QSize(10, 10), 1.0);
        const QRectF at = quill::centredIn(QRectF(5, 5, control.width() - 10, control.height() - 10), fitted);
        QCOMPARE(at, drawn);

        quill::ImageControl widget;
        widget.resize(control);
        widget.setBitmap(solidPicture(picture, 0xFF000000));
        const QImage shown = widget.grab().toImage();
        QCOMPARE(shown.pixel(at.center().toPoint()), 0xFF000000u);
        QVERIFY(shown.pixel(2, control.height() / 2) != 0xFF000000u); // the inset stays background
    }

    void theImageControlKeepsItsPictureAndReportsClicks()
    {
        quill::ImageControl widget;
        widget.resize(50, 50);
        const QImage picture = solidPicture(QSize(3, 3), 0xFF112233);
        widget.setBitmap(picture);
        // The picture comes back at its own 3 x 3, not as the copy fitted to the 50 x 50 control.
        QCOMPARE(widget.bitmap(), picture);
        QSignalSpy clicks(&widget, &quill::ImageControl::clicked);
        QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(25, 25));
        QCOMPARE(clicks.size(), 1);
    }

    void thePictureBoxKeepsOnlyAPreviewSizedCopy()
    {
        quill::PictureBox box;
        box.resize(377, 473);
        QImage photo = solidPicture(QSize(3000, 2000), 0xFF204060);
        box.setBitmap(photo);
        // The width decides: 2000 x 377 / 3000 is 251.3, cut to 251, well within the height of
        // 473.
        QCOMPARE(box.shownBitmap().size(), QSize(377, 251));
        QVERIFY(photo.isDetached()); // the photo's buffer is not shared with the preview
        // Already as wide as the box, so nothing needs scaling. This is the case where a plain
        // QImage copy would share the caller's buffer, and isDetached would then be false.
        QImage exact = solidPicture(QSize(377, 100), 0xFF000000);
        box.setBitmap(exact);
        QVERIFY(exact.isDetached());
        QCOMPARE(box.shownBitmap().size(), QSize(377, 100));
    }

    void theEditButtonSitsAtTheRightEnd()
    {
        QLineEdit edit;
        edit.resize(537, 22);
        // Declared after its parent so that it is destroyed first; otherwise the edit would try to
        // delete a child that lives on the stack.
        quill::EditButton button(QStringLiteral("Open Photo"), QSize(92, 18), &edit);
        QCOMPARE(button.size(), QSize(92, 18));
        QCOMPARE(button.geometry(), QRect(537 - 92 - 2, 2, 92, 18));
        QCOMPARE(button.focusPolicy(), Qt::NoFocus);
        // Qt holds back resize events while a widget is hidden, so the edit is shown before the
        // resize the button has to follow.
        edit.show();
        edit.resize(673, 22);
        // QRect::right() is left + width - 1, hence the extra 1: a gap of 2 pixels in a width of
        // 673 gives 670.
        QCOMPARE(button.geometry().right(), 673 - 2 - 1);
    }

    // A new track bar stands at 0, so setting 0 reports nothing. 150 is held at 100 and still
    // counts as one change.
    void theTrackBarReportsEveryChange_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("changes");
        QTest::newRow("same value") << 0.0 << 0;
        QTest::newRow("37.96") << 37.96 << 1;
        QTest::newRow("above the range") << 150.0 << 1;
    }

    void theTrackBarReportsEveryChange()
    {
        QFETCH(double, value);
        QFETCH(int, changes);
        quill::TrackBar track;
        track.setEnabled(false); // also while disabled
        QSignalSpy spy(&track, &QSlider::valueChanged);
        track.SetValue(value);
        QCOMPARE(spy.size(), changes);
        // QSlider itself holds whole numbers, so getting 37.96 back shows that the fraction is
        // kept.
        QCOMPARE(track.Value(), qMin(value, 100.0));
    }

    void theTrackBarKeysMoveByWholeSteps()
    {
        quill::TrackBar track;
        track.SetValue(37.5);
        QTest::keyClick(&track, Qt::Key_Right);
        // A step adds 1 to the value as it is and keeps the fraction, so 37.5 does not snap to 38.
        QCOMPARE(track.Value(), 38.5);
        QTest::keyClick(&track, Qt::Key_End);
        QCOMPARE(track.Value(), 100.0);
        QTest::keyClick(&track, Qt::Key_Home);
        QCOMPARE(track.Value(), 0.0);
    }
};

QUILL_APP_TEST_MAIN(WidgetsTest)
#include "test_widgets.moc"
