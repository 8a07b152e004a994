/*
 * Tests the SHA-256 routines. sha256Hex is checked against known digests, and against
 * QCryptographicHash for every message length from 0 to 300 bytes and for one input of over 3 MiB.
 * The two block-compression forms are checked against each other. The block functions take a
 * Sha256State that starts from Sha256_Initial_State and a count of 64-byte blocks, so the last
 * test compares raw compression with no padding.
 */
#include "core/shell/sha256.h"
#include "core/shell/sha256_blocks.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QtTest>

class TestSha256 : public QObject {
    Q_OBJECT

private slots:
    void publishedDigests_data();
    void publishedDigests();
    void everyPaddingAgreesWithQt();
    void bothBlockFormsAgree();
};

void TestSha256::publishedDigests_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QByteArray>("digest");
    QTest::newRow("empty") << QByteArray() << QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    QTest::newRow("abc") << QByteArray("abc") << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    QTest::newRow("448 bits") << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
                              << QByteArray("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    QTest::newRow("896 bits") << QByteArray("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopq"
                                            "klmnopqrlmnopqrsmnopqrstnopqrstu")
                              << QByteArray("cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1");
    // One million bytes spans many blocks, which checks long inputs and the running bit count.
    QTest::newRow("a million a") << QByteArray(1000000, 'a')
                                 << QByteArray("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

void TestSha256::publishedDigests()
{
    QFETCH(QByteArray, message);
    QFETCH(QByteArray, digest);
    QCOMPARE(sha256Hex(message), digest);
}

// Every length around the one- and two-block tails, and a file-sized one.
void TestSha256::everyPaddingAgreesWithQt()
{
    // Lengths 0 to 300 cross the point at 56 bytes modulo 64 where the length field no longer fits
    // in the last block and an extra padding block is needed.
    QByteArray bytes(300, Qt::Uninitialized);
    // The fixed seed makes every run use the same bytes, so a failure can be repeated.
    QRandomGenerator random(20261213);
    for (char &c : bytes)
        c = char(random.bounded(256));
    for (int length = 0; length <= bytes.size(); ++length) {
        const QByteArrayView message(bytes.constData(), length);
        QCOMPARE(sha256Hex(message), QCryptographicHash::hash(message, QCryptographicHash::Sha256).toHex());
    }
    // The 17 extra bytes make the input end in the middle of a block. fillRange writes size/4
    // whole words, so 3145744 of the 3145745 bytes; both hashes see the same data either way.
    QByteArray large(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32 *>(large.data()), large.size() / 4);
    QCOMPARE(sha256Hex(large), QCryptographicHash::hash(large, QCryptographicHash::Sha256).toHex());
}

// The form this machine does not use is still held to the other.
void TestSha256::bothBlockFormsAgree()
{
    // The extension form can run only on a CPU that has the SHA instructions, so the test is
    // skipped elsewhere.
    if (!sha256ExtensionsAvailable())
        QSKIP("this CPU has no SHA extensions");
    QByteArray bytes(64 * 37, Qt::Uninitialized);
    QRandomGenerator random(47808);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    // Zero blocks must leave the state as it was; 1, 2 and 37 blocks check a single block, chained
    // blocks and a long run.
    for (std::size_t blocks : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(37)}) {
        Sha256State portable = Sha256_Initial_State;
        Sha256State extensions = Sha256_Initial_State;
        sha256BlocksPortable(portable, data, blocks);
        sha256BlocksExtensions(extensions, data, blocks);
        QCOMPARE(extensions, portable);
    }
}

QTEST_GUILESS_MAIN(TestSha256)
#include "tst_sha256.moc"
