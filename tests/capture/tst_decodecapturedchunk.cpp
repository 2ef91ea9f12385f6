#include "capture/CaptureFiles.h"
#include "capture/DecodeCapturedChunk.h"
#include "capture/TurkishText.h"
#include "common/PathGlobals.h"
#include "common/SilentAbort.h"
#include "support/CaptureFixture.h"
#include "support/Framing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <unistd.h>

namespace {

std::string_view View(const QByteArray& data)
{
    return {data.constData(), static_cast<std::size_t>(data.size())};
}

QByteArray ReadFile(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Makes a file impossible to remove: immutable for root, which ignores directory permissions,
// otherwise a directory without write permission.
class UndeletableFile
{
public:
    explicit UndeletableFile(const QString& name) : name_(name)
    {
        QFile file(name);
        file.open(QIODevice::WriteOnly);
        file.write("old");
        file.close();
        if (geteuid() == 0) {
            immutable_ = QProcess::execute(QStringLiteral("chattr"), {"+i", name}) == 0;
        } else {
            dir_ = name.left(name.lastIndexOf(QLatin1Char('/')));
            QFile::setPermissions(dir_, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
    }
    ~UndeletableFile()
    {
        if (immutable_) {
            QProcess::execute(QStringLiteral("chattr"), {"-i", name_});
        }
        if (!dir_.isEmpty()) {
            QFile::setPermissions(dir_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ExeOwner);
        }
    }
    bool Works() const { return immutable_ || !dir_.isEmpty(); }

private:
    QString name_;
    QString dir_;
    bool immutable_ = false;
};

} // namespace

class TestDecodeCapturedChunk : public QObject
{
    Q_OBJECT

private slots:
    void init() { LastLeadByte = 0; }
    void decodesTheInflatedText_data();
    void decodesTheInflatedText();
    void undecodableChunkLeavesBufferUntouched_data();
    void undecodableChunkLeavesBufferUntouched();
    void bytesAfterTheFinalBlockAreIgnored();
    void plantedLinksAreNeverFollowed();
    void undeletableFileShowsMessageAndAbortsSilently();
    void directoryInTheWayIsNoFile();
};

void TestDecodeCapturedChunk::decodesTheInflatedText_data()
{
    QTest::addColumn<QByteArray>("inflated");
    QTest::addColumn<QByteArray>("text");

    QTest::addRow("lines joined, CR LF and LF gone")
        << QByteArray("JP002208\r\n32I\nEND") << QByteArray("JP00220832IEND");
    QTest::addRow("NUL becomes a space") << QByteArray("A\0B", 3) << QByteArray("A B");
    QTest::addRow("lone CR dropped") << QByteArray("A\rB") << QByteArray("AB");
    QTest::addRow("0x1A first in a line ends the reading")
        << QByteArray("AB\n\x1A" "CD\nEF") << QByteArray("AB");
    QTest::addRow("0x1A inside a line skips to the next line")
        << QByteArray("AB\x1A" "CD\nEF") << QByteArray("ABEF");
    QTest::addRow("UTF-8 capitals become Windows-1254")
        << QByteArray("\xC3\x87\xC3\x96\xC3\x9C\xC4\x9E\xC5\x9E\xC4\xB0")
        << QByteArray("\xC7\xD6\xDC\xD0\xDE\xDD");
    QTest::addRow("nothing inflated: empty text") << QByteArray() << QByteArray();
    QTest::addRow("control bytes only: empty text") << QByteArray("\x01\x02\x1E") << QByteArray();
}

void TestDecodeCapturedChunk::decodesTheInflatedText()
{
    QFETCH(QByteArray, inflated);
    QFETCH(QByteArray, text);
    CaptureFixture fixture;
    CaptureBuffer buffer;
    buffer.SetText("old\r\nlines");

    const QByteArray chunk = FramedBody(RawDeflate(View(inflated)));
    QVERIFY(DecodeCapturedChunk(View(chunk), buffer));

    QCOMPARE(QByteArray::fromStdString(buffer.Text()), text);
    QVERIFY(buffer.LineCount() <= 1);
    QVERIFY(!QFile::exists(GzFileName));
    QVERIFY(!QFile::exists(TxtFileName));
    QVERIFY(fixture.Messages.isEmpty());
}

void TestDecodeCapturedChunk::undecodableChunkLeavesBufferUntouched_data()
{
    QTest::addColumn<QByteArray>("chunk");

    const std::string deflated = RawDeflate(std::string(300, 'x') + "JP002208 32I");
    QTest::addRow("empty body") << FramedBody("");
    QTest::addRow("stream cut before its final block")
        << FramedBody(std::string_view(deflated).substr(0, deflated.size() / 2));
    QTest::addRow("plain text, no header") << QByteArray("GET /BEOS/prog.html HTTP/1.1\r\n\r\n");
    QTest::addRow("Content-Length spelt with upper-case L is not cut")
        << FramedBody(deflated, "Content-Length: 99\r\n");
}

void TestDecodeCapturedChunk::undecodableChunkLeavesBufferUntouched()
{
    QFETCH(QByteArray, chunk);
    CaptureFixture fixture;
    CaptureBuffer buffer;
    buffer.SetText("kept\r\ntext");

    QVERIFY(!DecodeCapturedChunk(View(chunk), buffer));

    QCOMPARE(buffer.Text(), std::string("kept\r\ntext"));
    QVERIFY(QFile::exists(GzFileName)); // stays until the next decoding removes it
    QVERIFY(fixture.Messages.isEmpty());
}

void TestDecodeCapturedChunk::bytesAfterTheFinalBlockAreIgnored()
{
    CaptureFixture fixture;
    CaptureBuffer buffer;
    const QByteArray chunk =
        FramedMessage("JP000046 and a stream with bytes after it") + QByteArray("\xFF\x00rest", 6);
    QVERIFY(DecodeCapturedChunk(View(chunk), buffer));
    QCOMPARE(buffer.Text(), std::string("JP000046 and a stream with bytes after it"));
}

void TestDecodeCapturedChunk::plantedLinksAreNeverFollowed()
{
    CaptureFixture fixture;
    const QString victim = fixture.Dir() + "/victim";
    {
        QFile file(victim);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    QVERIFY(QFile::link(victim, GzFileName));
    QVERIFY(QFile::link(fixture.Dir() + "/dangling", TxtFileName));

    // A failed decoding leaves its ".Gz" file behind: it must be one of ours, not the victim.
    CaptureBuffer buffer;
    QVERIFY(!DecodeCapturedChunk("not deflate at all", buffer));
    QCOMPARE(ReadFile(victim), QByteArray("precious"));
    QVERIFY(!QFileInfo(GzFileName).isSymLink());
    QVERIFY(!QFile::exists(fixture.Dir() + "/dangling"));

    QVERIFY(QFile::remove(GzFileName));
    QVERIFY(QFile::link(victim, GzFileName));
    QVERIFY(DecodeCapturedChunk(View(FramedMessage("JP002208")), buffer));
    QCOMPARE(buffer.Text(), std::string("JP002208"));
    QCOMPARE(ReadFile(victim), QByteArray("precious"));
}

void TestDecodeCapturedChunk::undeletableFileShowsMessageAndAbortsSilently()
{
    CaptureFixture fixture;
    UndeletableFile stuck(GzFileName);
    if (!stuck.Works()) {
        QSKIP("cannot make a file undeletable here");
    }
    CaptureBuffer buffer;
    buffer.SetText("kept");

    QVERIFY_THROWS_EXCEPTION(SilentAbort,
                             DecodeCapturedChunk(View(FramedMessage("JP002208")), buffer));
    QCOMPARE(fixture.Messages,
             QStringList{GzFileName + QStringLiteral(" Dosyası Silinemedi")});
    QCOMPARE(buffer.Text(), std::string("kept"));

    // Removal at the end of a decoding fails quietly.
    fixture.Messages.clear();
    QVERIFY(!DeleteFileIfExists(GzFileName, false, false));
    QVERIFY(fixture.Messages.isEmpty());
}

void TestDecodeCapturedChunk::directoryInTheWayIsNoFile()
{
    CaptureFixture fixture;
    QVERIFY(QDir().mkdir(TxtFileName));
    QVERIFY(DeleteFileIfExists(TxtFileName, true, true)); // no file there: nothing to delete
    QVERIFY(fixture.Messages.isEmpty());
    QVERIFY(QFileInfo(TxtFileName).isDir());

    CaptureBuffer buffer;
    buffer.SetText("kept");
    QVERIFY(!DecodeCapturedChunk(View(FramedMessage("JP002208")), buffer));
    QCOMPARE(buffer.Text(), std::string("kept"));
    QVERIFY(QFileInfo(TxtFileName).isDir());
}

QTEST_GUILESS_MAIN(TestDecodeCapturedChunk)
#include "tst_decodecapturedchunk.moc"
