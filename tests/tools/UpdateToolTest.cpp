// korvella-update: key files, and packages made from two clients that verify and rebuild build B.
#include "tools/UpdateTool.h"

#include "archive/ArchiveWriter.h"
#include "update/UpdateKeys.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace korvella
{
namespace
{

class UpdateToolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in this buffer and returns a pointer to it. The path is copied
        // into dir_ before the buffer leaves scope.
        char pattern[] = "/tmp/korvella-updatetool-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Builds a client in the shape AppendArchive makes: program text followed by an archive
    // holding one entry, "pix\data.bin".
    std::filesystem::path Client(const std::string& name, const std::string& program, const std::string& data)
    {
        TArchiveWriter archive;
        archive.Add("pix\\data.bin", std::vector<std::uint8_t>(data.begin(), data.end()));
        std::vector<std::uint8_t> bytes(program.begin(), program.end());
        const std::vector<std::uint8_t> tail = archive.Finish();
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        const std::filesystem::path path = dir_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }

    std::filesystem::path dir_;
};

TEST_F(UpdateToolTest, KeygenWritesAPrivateSecretAndNeverOverwrites)
{
    WriteKeyPair(dir_ / "release");
    struct stat info {
    };
    ASSERT_EQ(stat((dir_ / "release.sec").c_str(), &info), 0);
    // Masking with 0777 keeps only the permission bits. 0600 means only the owner may read or
    // write the secret key.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream pub(dir_ / "release.pub");
    std::string line;
    std::getline(pub, line);
    EXPECT_TRUE(ParsePublicKey(line));
    // A second call on the same base name throws rather than replacing the existing keys.
    EXPECT_THROW(WriteKeyPair(dir_ / "release"), UpdateError);
}

TEST_F(UpdateToolTest, MakesAPackageThatVerifiesAndRebuildsBuildBOnlyForItsPair)
{
    WriteKeyPair(dir_ / "k");
    const auto a = Client("a", std::string(5000, 'p') + "build 1003", "old pictures");
    // The two programs differ only in their tails, and the two data entries differ in content and
    // length.
    const auto b = Client("b", std::string(5000, 'p') + "build 1004!", "new pictures, more of them");
    const std::vector<std::uint8_t> package = MakePackageFromClients(a, b, {1003, 1004}, dir_ / "k.sec");
    const std::filesystem::path file = dir_ / PackageFileName({1003, 1004});
    // The package file name is formed from the two build numbers.
    EXPECT_EQ(file.filename(), "up_1003_1004.dat");
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(package.data()), package.size());

    // The report names both patch entries, "upe.dat" and "upd.dat".
    const std::string report = VerifyPackageFile(file, {1003, 1004}, dir_ / "k.pub", a, b);
    EXPECT_NE(report.find("upe.dat"), std::string::npos);
    EXPECT_NE(report.find("upd.dat"), std::string::npos);
    // The package is refused for another pair, for the clients given in swapped order, and when
    // the secret key file stands in for the public one. Making a package with the public key file
    // is refused too.
    EXPECT_THROW(VerifyPackageFile(file, {1002, 1004}, dir_ / "k.pub", {}, {}), UpdateError);
    EXPECT_THROW(VerifyPackageFile(file, {1003, 1004}, dir_ / "k.pub", b, a), UpdateError);
    EXPECT_THROW(VerifyPackageFile(file, {1003, 1004}, dir_ / "k.sec", {}, {}), UpdateError);
    EXPECT_THROW(MakePackageFromClients(a, b, {1003, 1004}, dir_ / "k.pub"), UpdateError);
}

} // namespace
} // namespace korvella
