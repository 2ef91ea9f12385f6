/*
 * Tests ReadAvi on the animation file named by BAGKUR_AVI, TAnimate's looping playback of that
 * file, and ReadAvi's handling of files that cannot be read. The file decodes to 16 frames of
 * 48×32 shown at 100 ms each. Playback starts at frame 1, climbs to frame 13 at most, wraps round,
 * and returns to 1 when stopped. A non-AVI file or a missing path yields an empty frame list.
 */
#include "shell/AviReader.h"
#include "shell/TAnimate.h"

#include <QTest>

class TestAnimate : public QObject
{
    Q_OBJECT

private slots:
    void readsTheProgramsAnimation();
    void playsFramesOneToThirteenInALoop();
    void notAnAvi();
};

void TestAnimate::readsTheProgramsAnimation()
{
    const AviFrames avi = ReadAvi(QStringLiteral(BAGKUR_AVI));
    QCOMPARE(avi.Frames.size(), std::size_t(16));
    QCOMPARE(avi.Frames.front().size(), QSize(48, 32));
    QCOMPARE(avi.MicrosecondsPerFrame, 100000);
    QVERIFY(avi.Frames[0] != avi.Frames[1]);
    QCOMPARE(avi.Frames[0], avi.Frames[8]); // the bright dot goes round in 8 steps
}

void TestAnimate::playsFramesOneToThirteenInALoop()
{
    TAnimate animate;
    animate.SetFileName(QStringLiteral(BAGKUR_AVI));
    QCOMPARE(animate.CurrentFrame(), 1);
    animate.SetActive(true);
    QVERIFY(animate.Active());
    int highest = 1;
    bool wrapped = false;
    int previous = 1;
    // Polls the current frame until it drops below the previous value, which marks a wrap, while
    // recording the highest frame seen. A maximum of 13 means the loop never reaches the file's
    // last three frames.
    QVERIFY(QTest::qWaitFor([&] {
        const int frame = animate.CurrentFrame();
        highest = std::max(highest, frame);
        wrapped = wrapped || frame < previous;
        previous = frame;
        return wrapped;
    }, 5000));
    QCOMPARE(highest, 13);
    animate.SetActive(false);
    QVERIFY(!animate.Active());
    QCOMPARE(animate.CurrentFrame(), 1);
}

void TestAnimate::notAnAvi()
{
    QVERIFY(ReadAvi(QStringLiteral(__FILE__)).Frames.empty());
    QVERIFY(ReadAvi(QStringLiteral("/no/such/file.avi")).Frames.empty());
}

QTEST_MAIN(TestAnimate)
#include "tst_animate.moc"
