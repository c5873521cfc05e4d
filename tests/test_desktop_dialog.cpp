// The open dialog as GNOME shows it (Qt's GTK theme) on a real X server: the photos it lists,
// read through the name completion of its location field. GTK compares names with the filter's
// patterns case by case, so a photo is offered only if a pattern matches its name's case.
#include "XSession.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

constexpr QSize kScreen(1280, 800);

bool inContinuousIntegration()
{
    return qEnvironmentVariable("CI") == u"true";
}

} // namespace

class DesktopDialogTest : public QObject {
    Q_OBJECT

private:
    XSession x_;
    QTemporaryDir photos_;

private slots:
    void initTestCase()
    {
        const QString theme = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platformthemes/libqgtk3.so";
        if (!QFile::exists(theme)) {
            const QByteArray why = "Qt's GTK theme is not installed (qt6-gtk-platformtheme): " + theme.toUtf8();
            if (inContinuousIntegration())
                QFAIL(why);
            QSKIP(why);
        }
        if (!x_.start(kScreen)) {
            if (inContinuousIntegration())
                QFAIL(qPrintable(x_.error()));
            QSKIP(qPrintable(x_.error()));
        }
        QVERIFY(photos_.isValid());
        // Each photo beside a file of the same beginning that is no photo: the completion shows
        // which of the two the dialog offers.
        for (const char* name : {"zebra-photo.jpg", "zebra-notes.txt", "yak.PNG", "yak.doc", "wren.Gif",
                                 "wren.odt", "kiwi.tiff", "kiwi.log"}) {
            QFile file(photos_.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }

    void thePhotosOfEveryCaseAreOffered_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("lower case") << "zeb" << "zebra-photo.jpg";
        QTest::newRow("upper case") << "ya" << "yak.PNG";
        QTest::newRow("mixed case") << "wr" << "wren.Gif";
        QTest::newRow("four letters") << "ki" << "kiwi.tiff";
    }

    void thePhotosOfEveryCaseAreOffered()
    {
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QProcess probe;
        QProcessEnvironment environment = x_.environment();
        environment.insert("QT_QPA_PLATFORMTHEME", "gtk3");
        environment.insert("NO_AT_BRIDGE", "1");
        probe.setProcessEnvironment(environment);
        probe.setProcessChannelMode(QProcess::SeparateChannels);
        probe.start(QStringLiteral(OPEN_DIALOG_PROBE), {photos_.path()});
        QVERIFY(probe.waitForStarted());
        const auto dialog = x_.waitFor([](const XSession::Window& window) {
            return window.type == u"_NET_WM_WINDOW_TYPE_DIALOG" || window.type == u"_NET_WM_WINDOW_TYPE_NORMAL";
        });
        QVERIFY2(dialog, "no dialog came up");
        QVERIFY(XSession::waitUntil([&] { return x_.hasKeyboardFocus(dialog->id); }));
        // The folder is read before the completion can offer anything from it.
        QThread::msleep(1500);
        x_.keys({"ctrl+l"});
        QThread::msleep(500);
        x_.type(typed);
        // GTK completes a name inline once it is the only one that the filter lets through.
        QThread::msleep(2000);
        x_.keys({"Return"});
        if (!probe.waitForFinished(10000)) {
            x_.keys({"Escape"});
            probe.waitForFinished(5000);
            probe.kill();
            probe.waitForFinished();
            QFAIL(qPrintable("the dialog did not take \"" + typed + "\" (no photo completed it)"));
        }
        const QString answer = QString::fromLocal8Bit(probe.readAllStandardOutput()).trimmed();
        QCOMPARE(answer, QDir(photos_.path()).filePath(chosen));
    }
};

QTEST_GUILESS_MAIN(DesktopDialogTest)
#include "test_desktop_dialog.moc"
