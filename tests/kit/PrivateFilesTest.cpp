/*
 * Checks that kit::PrivateFiles keeps folders at 0700 and files at 0600. makeFolder creates every
 * missing level of a path, or narrows an existing folder that was wider, and refuses an empty
 * path. write replaces a file's whole contents and reports failure, with an error text, when the
 * parent folder is missing.
 */
#include "common/TestSupport.h"
#include "kit/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace PrivateFilesTestCases {

TEST(PrivateFilesTest, FoldersAreTheUsersAloneNewOrOld)
{
    QTemporaryDir root;
    const QString fresh = QDir(root.path()).filePath("a/b/c");
    // None of "a", "b" or "c" exists yet, so success means each missing level was created; the
    // mode check reads the deepest one.
    ASSERT_TRUE(kit::PrivateFiles::makeFolder(fresh));
    EXPECT_EQ(testsupport::permissions(fresh), 0700u);

    const QString old = QDir(root.path()).filePath("old");
    ASSERT_TRUE(QDir().mkdir(old, QFileDevice::Permissions(0x7755)));   // 0755
    ASSERT_EQ(testsupport::permissions(old), 0755u);
    // The folder is already there; the call must still succeed and also narrow its mode from 0755.
    ASSERT_TRUE(kit::PrivateFiles::makeFolder(old));
    EXPECT_EQ(testsupport::permissions(old), 0700u);

    EXPECT_FALSE(kit::PrivateFiles::makeFolder(QString()));
}

TEST(PrivateFilesTest, WritesReplaceTheWholeFileReadableByTheUserAlone)
{
    QTemporaryDir root;
    const QString path = QDir(root.path()).filePath("reply.json");
    // The older text is longer than "{}", so reading back exactly "{}" shows the file was cut to
    // the new length rather than written over in place.
    ASSERT_TRUE(testsupport::writeFile(path, "an older and longer text"));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions(0x6644)));   // 0644

    ASSERT_TRUE(kit::PrivateFiles::write(path, "{}"));
    EXPECT_EQ(testsupport::permissions(path), 0600u);
    QFile read(path);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), "{}");

    QString error;
    EXPECT_FALSE(kit::PrivateFiles::write(QDir(root.path()).filePath("missing/reply.json"), "{}", &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace PrivateFilesTestCases
