#include "platform/sqlite/SqliteProfileStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <thread>

#include "platform/Log.h"
#include "tests/sqlite/PlainDatabase.h"
#include "tests/sqlite/TempDir.h"

namespace velun {
namespace {

namespace fs = std::filesystem;
using test::integrityCheck;
using test::query;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string garbage(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// Files of this process may not grow beyond the limit while it lives: the disk is "full".
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    sighandler_t previous_;
};

class SqliteProfileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        log::setObserver([this](std::string_view level, std::string_view line) {
            logged.push_back(std::string(level) + ": " + std::string(line));
        });
    }
    void TearDown() override { log::setObserver(nullptr); }

    fs::path file() const { return dir.path() / "profile.sqlite3"; }

    std::unique_ptr<SqliteProfileStore> reopen() {
        auto opened = SqliteProfileStore::open(file());
        EXPECT_FALSE(opened.setAside()) << opened.setAsideAs;
        EXPECT_TRUE(opened.store->persistent());
        return std::move(opened.store);
    }

    int loggedCount(std::string_view level, std::string_view text) const {
        int count = 0;
        for (const auto& line : logged) {
            count += line.starts_with(std::string(level) + ":") && line.find(text) != std::string::npos;
        }
        return count;
    }

    test::TempDir dir;
    std::vector<std::string> logged;
};

TEST_F(SqliteProfileStoreTest, AbsentKeysAndKeysOfTheOtherKindReadAsZeroOrEmpty) {
    auto check = [](const ProfileStore& store) {
        EXPECT_EQ(store.getInt("velun-coins"), 0);
        EXPECT_EQ(store.getString("velun-room"), "");
        EXPECT_FALSE(store.hasKey("velun-coins"));
        EXPECT_EQ(store.getString("velun-skin0"), "");
        EXPECT_EQ(store.getInt("velun-playername"), 0);
        EXPECT_TRUE(store.hasKey("velun-skin0"));
        EXPECT_TRUE(store.hasKey("velun-playername"));
    };
    auto store = reopen();
    store->setInt("velun-skin0", 1);
    store->setString("velun-playername", "12");
    check(*store);
    ASSERT_TRUE(store->commit());
    store.reset();
    check(*reopen());
}

TEST_F(SqliteProfileStoreTest, ValuesComeBackExactlyAfterReopen) {
    const std::vector<std::pair<std::string, ProfileStore::Value>> values = {
        {"int-max", INT_MAX},
        {"int-min", INT_MIN},
        {"minus-one", -1},
        {"zero", 0},
        {"empty", std::string()},
        {"persian", std::string("سلام دنیا، بازیکن ۱۲")},
        {"mixed", std::string("player بازیکن ی ک")},
        {"with-nul", std::string("a\0b", 3)},
        {"long", std::string(200'000, 'z')},
        {"نام-۱", std::string("کلید فارسی")},
    };
    auto store = reopen();
    for (const auto& [key, value] : values) {
        if (const int* number = std::get_if<int>(&value)) {
            store->setInt(key, *number);
        } else {
            store->setString(key, std::get<std::string>(value));
        }
    }
    ASSERT_TRUE(store->commit());
    store.reset();

    auto sorted = values;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(reopen()->all(), sorted);
}

TEST_F(SqliteProfileStoreTest, TheLastWriteDecidesTheKindOfAKey) {
    auto store = reopen();
    store->setInt("key", 5);
    ASSERT_TRUE(store->commit());
    store->setString("key", "five");
    ASSERT_TRUE(store->commit());
    store.reset();
    store = reopen();
    EXPECT_EQ(store->getString("key"), "five");
    EXPECT_EQ(store->getInt("key"), 0);
}

TEST_F(SqliteProfileStoreTest, RewritingAStoredValueLeavesNothingPending) {
    auto store = reopen();
    store->setInt("velun-aiPossibility", 88);
    ASSERT_TRUE(store->commit());
    store->setInt("velun-aiPossibility", 88);
    EXPECT_FALSE(store->hasPending());
    store->setInt("absent", 0);
    EXPECT_TRUE(store->hasPending()) << "an absent key written with 0 now exists";
}

TEST_F(SqliteProfileStoreTest, NothingReachesTheDiskBeforeCommit) {
    auto store = reopen();
    store->setInt("velun-coins", 60);
    ASSERT_TRUE(store->commit());

    store->setInt("velun-coins", 30);
    store->setInt("velun-skin4", 1);
    EXPECT_TRUE(store->hasPending());
    EXPECT_EQ(store->getInt("velun-coins"), 30);
    EXPECT_EQ(query(file(), "SELECT key, value FROM profile"), (test::Rows{{"velun-coins", "60"}}));

    ASSERT_TRUE(store->commit());
    EXPECT_FALSE(store->hasPending());
    EXPECT_EQ(query(file(), "SELECT key, value FROM profile ORDER BY key"),
              (test::Rows{{"velun-coins", "30"}, {"velun-skin4", "1"}}));
}

TEST_F(SqliteProfileStoreTest, AFailedCommitLeavesTheFileAsItWasAndKeepsTheWritesPending) {
    auto store = reopen();
    store->setInt("velun-coins", 60);
    store->setString("velun-playername", "بازیکن");
    ASSERT_TRUE(store->commit());

    store->setInt("velun-coins", 30);
    store->setString("velun-big", std::string(1 << 20, 'x'));
    {
        FileSizeLimit full(64 * 1024);
        EXPECT_FALSE(store->commit());
        EXPECT_FALSE(store->commit());
    }
    EXPECT_TRUE(store->hasPending());
    EXPECT_EQ(store->getInt("velun-coins"), 30);
    EXPECT_EQ(loggedCount("error", "could not save"), 1) << "loud once, not once a frame";

    EXPECT_EQ(integrityCheck(file()), "ok");
    EXPECT_EQ(query(file(), "SELECT key, value FROM profile ORDER BY key"),
              (test::Rows{{"velun-coins", "60"}, {"velun-playername", "بازیکن"}}));

    ASSERT_TRUE(store->commit()) << "the pending writes go through once there is room";
    store.reset();
    store = reopen();
    EXPECT_EQ(store->getInt("velun-coins"), 30);
    EXPECT_EQ(store->getString("velun-big").size(), size_t{1} << 20);
}

TEST_F(SqliteProfileStoreTest, AFileHeldByAnotherWriterIsLeftAloneAndTheSessionRunsInMemory) {
    {
        auto store = reopen();
        store->setInt("velun-coins", 60);
        ASSERT_TRUE(store->commit());
    }
    // A connection in exclusive locking mode keeps every other one out until it closes.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &raw), SQLITE_OK);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> holder(raw, sqlite3_close);
    ASSERT_EQ(sqlite3_exec(raw, "PRAGMA locking_mode = EXCLUSIVE; UPDATE profile SET value = 61", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);

    auto opened = SqliteProfileStore::open(file());
    EXPECT_FALSE(opened.setAside());
    EXPECT_FALSE(opened.store->persistent());
    EXPECT_EQ(loggedCount("error", "left as it is"), 1);
    holder.reset();
    opened.store.reset();

    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".broken-"), std::string::npos) << "nothing was set aside";
    EXPECT_EQ(reopen()->getInt("velun-coins"), 61);
}

struct Damage {
    const char* name;
    std::function<void(const fs::path& file)> make;
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

void writeProfile(const fs::path& file, int keys) {
    auto opened = SqliteProfileStore::open(file);
    for (int i = 0; i < keys; ++i) opened.store->setString("key" + std::to_string(i), std::string(300, 'v'));
    opened.store->setInt("velun-coins", 60);
    opened.store->commit();
}

const Damage damages[] = {
    {"Garbage", [](const fs::path& file) { writeBytes(file, garbage(8192, 1)); }},
    {"GarbageWithJournal",
     [](const fs::path& file) {
         writeBytes(file, garbage(8192, 2));
         writeBytes(file.string() + "-wal", garbage(4096, 3));
     }},
    {"Truncated",
     [](const fs::path& file) {
         writeProfile(file, 400);
         fs::resize_file(file, fs::file_size(file) / 3);
     }},
    {"ForeignDatabase",
     [](const fs::path& file) {
         test::execute(file, "CREATE TABLE scores (name TEXT); INSERT INTO scores VALUES ('a')");
     }},
    {"WrongColumns",
     [](const fs::path& file) {
         test::execute(file, "CREATE TABLE profile (name TEXT, amount INTEGER); PRAGMA user_version = 1");
     }},
    {"UnknownVersion",
     [](const fs::path& file) {
         writeProfile(file, 1);
         test::execute(file, "PRAGMA user_version = 7");
     }},
    // Two keys of one length swapped in the file: quick_check sees nothing, and a later write of
    // either would hold the key twice.
    {"RowsOutOfKeyOrder",
     [](const fs::path& file) {
         {
             auto opened = SqliteProfileStore::open(file);
             opened.store->setInt("velun-keyA", 1);
             opened.store->setInt("velun-keyB", 2);
             opened.store->commit();
         }
         std::string bytes = readBytes(file);
         const size_t a = bytes.find("velun-keyA"), b = bytes.find("velun-keyB");
         std::swap(bytes[a + 9], bytes[b + 9]);
         writeBytes(file, bytes);
     }},
};

class DamagedProfileTest : public SqliteProfileStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedProfileTest, IsSetAsideAndAFreshProfileStarts) {
    GetParam().make(file());
    const bool isFile = fs::is_regular_file(file());
    const std::string original = isFile ? readBytes(file()) : "";
    const bool hadJournal = fs::exists(file().string() + "-wal");
    const std::string journal = hadJournal ? readBytes(file().string() + "-wal") : "";
    logged.clear();

    auto opened = SqliteProfileStore::open(file());
    ASSERT_TRUE(opened.setAside());
    EXPECT_TRUE(opened.store->persistent());
    EXPECT_TRUE(opened.store->all().empty());
    EXPECT_EQ(loggedCount("warn", "set aside as " + opened.setAsideAs.string()), 1);
    if (isFile) {
        EXPECT_EQ(readBytes(opened.setAsideAs), original) << "the damaged file is kept as it was";
    }
    if (hadJournal) {
        EXPECT_EQ(readBytes(opened.setAsideAs.string() + "-wal"), journal) << "and so is its journal";
    }

    opened.store->setInt("velun-coins", 60);
    ASSERT_TRUE(opened.store->commit());
    opened.store.reset();
    EXPECT_EQ(reopen()->getInt("velun-coins"), 60);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedProfileTest, ::testing::ValuesIn(damages),
                         [](const auto& info) { return std::string(info.param.name); });

SqliteProfileStore::Options retryAtOnce();

struct HostileRow {
    const char* name;
    const char* key;
    const char* sql;  // makes the row of `key` unreadable as its kind
};

void PrintTo(const HostileRow& row, std::ostream* out) { *out << row.name; }

const HostileRow hostileRows[] = {
    {"TextUnderAnInteger", "velun-coins", "UPDATE profile SET value = 'many' WHERE key = 'velun-coins'"},
    {"RealUnderAnInteger", "velun-coins", "UPDATE profile SET value = 1.5 WHERE key = 'velun-coins'"},
    {"BlobUnderAnInteger", "velun-coins", "UPDATE profile SET value = x'00ff' WHERE key = 'velun-coins'"},
    {"IntegerBeyond32Bits", "velun-coins", "UPDATE profile SET value = 1099511627776 WHERE key = 'velun-coins'"},
    {"IntegerBelow32Bits", "velun-coins", "UPDATE profile SET value = -1099511627776 WHERE key = 'velun-coins'"},
    {"IntegerUnderAText", "velun-playername", "UPDATE profile SET value = 7 WHERE key = 'velun-playername'"},
};

class HostileRowTest : public SqliteProfileStoreTest, public ::testing::WithParamInterface<HostileRow> {};

TEST_P(HostileRowTest, CostsOnlyItselfAndAWriteOfItsKeyReplacesIt) {
    const HostileRow row = GetParam();
    {
        auto store = reopen();
        store->setInt("velun-coins", 1500);
        store->setString("velun-playername", "مهسا");
        store->setInt("velun-skin3", 1);
        ASSERT_TRUE(store->commit());
    }
    test::execute(file(), row.sql);

    auto opened = SqliteProfileStore::open(file());
    ASSERT_TRUE(opened.store);
    EXPECT_FALSE(opened.setAside()) << "one bad row does not cost the profile";
    ASSERT_EQ(opened.badRows.size(), 1u);
    EXPECT_EQ(opened.badRows[0].first, row.key);
    EXPECT_FALSE(opened.store->hasKey(row.key)) << "it reads as absent";
    const std::map<std::string, ProfileStore::Value> others = {
        {"velun-coins", 1500}, {"velun-playername", std::string("مهسا")}, {"velun-skin3", 1}};
    const auto kept = opened.store->all();
    for (const auto& [key, value] : others) {
        if (key == row.key) continue;
        EXPECT_NE(std::find(kept.begin(), kept.end(), std::pair<std::string, ProfileStore::Value>(key, value)), kept.end())
            << key << " is kept as it was";
    }
    opened.store->setInt(row.key, 60);
    ASSERT_TRUE(opened.store->commit());
    opened.store.reset();
    auto again = SqliteProfileStore::open(file());
    EXPECT_TRUE(again.badRows.empty());
    EXPECT_EQ(again.store->getInt(row.key), 60);
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileRowTest, ::testing::ValuesIn(hostileRows),
                         [](const auto& info) { return std::string(info.param.name); });

// What is in a folder, name by name with its kind, to show that nothing there moved.
std::map<std::string, fs::file_type> listing(const fs::path& dir) {
    std::map<std::string, fs::file_type> out;
    for (const auto& entry : fs::directory_iterator(dir)) out[entry.path().filename()] = entry.symlink_status().type();
    return out;
}

TEST_F(SqliteProfileStoreTest, APathThatIsNoRegularFileIsRefusedAndNothingThereIsTouched) {
    ASSERT_EQ(mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
    fs::create_directory(dir.path() / "folder");
    writeBytes(dir.path() / "folder" / "notes.txt", "mine");
    const bool device = mknod((dir.path() / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    fs::create_directory_symlink(dir.path() / "folder", dir.path() / "link-to-folder");
    fs::create_symlink(dir.path() / "nothing", dir.path() / "dangling");
    const auto before = listing(dir.path());
    for (const char* name : {"pipe", "folder", "null", "link-to-folder", "dangling"}) {
        if (std::string_view(name) == "null" && !device) continue;  // mknod needs root
        SCOPED_TRACE(name);
        auto opened = SqliteProfileStore::open(dir.path() / name);
        EXPECT_FALSE(opened.store);
        EXPECT_NE(opened.refused.find(name), std::string::npos) << opened.refused;
        EXPECT_EQ(listing(dir.path()), before);
    }
    EXPECT_EQ(readBytes(dir.path() / "folder" / "notes.txt"), "mine");
}

// Given from outside, a damaged file is set aside only when the store made it: its seal lies beside it.
TEST_F(SqliteProfileStoreTest, APathFromOutsideIsSetAsideOnlyWhenTheStoreMadeIt) {
    SqliteProfileStore::Options fromOutside;
    fromOutside.onlyOwnFiles = true;
    {
        auto store = reopen();
        store->setInt("velun-coins", 60);
        ASSERT_TRUE(store->commit());
    }
    writeBytes(file(), garbage(8192, 11));  // the game's own profile, ruined
    auto own = SqliteProfileStore::open(file(), fromOutside);
    EXPECT_TRUE(own.setAside());
    own.store.reset();

    test::TempDir other;
    const fs::path document = other.path() / "report.odt", database = other.path() / "notes.db";
    writeBytes(document, garbage(8192, 12));
    test::execute(database, "CREATE TABLE notes (text TEXT)");
    for (const fs::path& path : {document, database}) {
        SCOPED_TRACE(path.string());
        const auto before = listing(other.path());
        const std::string bytes = readBytes(path);
        auto opened = SqliteProfileStore::open(path, fromOutside);
        EXPECT_FALSE(opened.store);
        EXPECT_NE(opened.refused.find("no profile of this game"), std::string::npos) << opened.refused;
        EXPECT_EQ(listing(other.path()), before);
        EXPECT_EQ(readBytes(path), bytes);
    }
}

TEST_F(SqliteProfileStoreTest, SetAsideNamesThatAreNoRegularFilesAreNeverPruned) {
    // Things the store never made, named as if it had set them aside long ago.
    const std::string old = file().string() + ".broken-1-000001";
    ASSERT_EQ(mkfifo((old + "-1").c_str(), 0600), 0);
    fs::create_directory(file().string() + ".broken-1-000002");
    fs::create_directory(old + "-wal");
    writeBytes(file(), garbage(4096, 9));
    SqliteProfileStore::Options keepNone;
    keepNone.keepSetAside = 0;
    auto opened = SqliteProfileStore::open(file(), keepNone);
    ASSERT_TRUE(opened.setAside());
    EXPECT_EQ(fs::symlink_status(old + "-1").type(), fs::file_type::fifo);
    EXPECT_EQ(fs::symlink_status(file().string() + ".broken-1-000002").type(), fs::file_type::directory);
    EXPECT_EQ(fs::symlink_status(old + "-wal").type(), fs::file_type::directory);
    EXPECT_FALSE(fs::exists(opened.setAsideAs)) << "what the store made is pruned as before";
}

TEST_F(SqliteProfileStoreTest, AProfileKeptAsALinkIsFollowedAndSavedThroughIt) {
    test::TempDir synced;
    const fs::path real = synced.path() / "velun.sqlite3";
    {
        auto opened = SqliteProfileStore::open(real);
        opened.store->setInt("velun-coins", 1500);
        ASSERT_TRUE(opened.store->commit());
    }
    fs::create_symlink(real, file());
    auto opened = SqliteProfileStore::open(file());
    ASSERT_TRUE(opened.store);
    EXPECT_FALSE(opened.setAside());
    EXPECT_TRUE(opened.damage.empty()) << opened.damage;
    EXPECT_EQ(opened.store->getInt("velun-coins"), 1500);
    opened.store->setInt("velun-coins", 1470);
    ASSERT_TRUE(opened.store->commit());
    opened.store.reset();
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(query(real, "SELECT value FROM profile WHERE key = 'velun-coins'"), (test::Rows{{"1470"}}));
    EXPECT_EQ(listing(dir.path()).size(), 1u) << "the journal and the seal sit beside the real file";
}

TEST_F(SqliteProfileStoreTest, ASecondOpenWhileTheFirstLivesGetsNoStoreAndTouchesNothing) {
    auto first = reopen();
    first->setInt("velun-coins", 60);
    ASSERT_TRUE(first->commit());
    const std::string bytes = readBytes(file());
    {
        SqliteProfileStore::Options noWait;
        noWait.lockWait = std::chrono::milliseconds(0);
        auto second = SqliteProfileStore::open(file(), noWait);
        EXPECT_TRUE(second.heldElsewhere);
        EXPECT_FALSE(second.store);
        EXPECT_FALSE(second.setAside());
    }
    EXPECT_EQ(readBytes(file()), bytes);
    first->setInt("velun-coins", 65);
    ASSERT_TRUE(first->commit()) << "the first goes on as before";
    // A launch while the first is closing waits for it rather than refusing.
    std::thread closing([&first] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        first.reset();
    });
    auto next = SqliteProfileStore::open(file());
    closing.join();
    ASSERT_TRUE(next.store) << "the next launch opens once the first has closed";
    EXPECT_EQ(next.store->getInt("velun-coins"), 65);
}

TEST_F(SqliteProfileStoreTest, AJournalIndexThatIsAFolderIsNamedAsTheCauseAndSavingResumesOnceItGoes) {
    {
        auto store = reopen();
        store->setInt("velun-coins", 100);
        ASSERT_TRUE(store->commit());
    }
    const fs::path shm = file().string() + "-shm";
    fs::remove(shm);
    fs::create_directory(shm);
    auto opened = SqliteProfileStore::open(file(), retryAtOnce());
    ASSERT_TRUE(opened.store);
    EXPECT_FALSE(opened.setAside());
    EXPECT_EQ(opened.store->health(), ProfileHealth::ReadOnly) << "not \"no room\": the player can mend this";
    EXPECT_EQ(loggedCount("error", shm.string() + " is not a file"), 1);
    EXPECT_TRUE(fs::is_directory(shm)) << "not the game's to remove";
    opened.store->setInt("velun-coins", 70);
    EXPECT_FALSE(opened.store->commit());
    fs::remove(shm);
    ASSERT_TRUE(opened.store->commit());
    EXPECT_EQ(opened.store->health(), ProfileHealth::Saved);
    opened.store.reset();
    EXPECT_EQ(reopen()->getInt("velun-coins"), 70);
}

TEST_F(SqliteProfileStoreTest, EachSetAsideFileGetsItsOwnName) {
    writeBytes(file(), garbage(4096, 4));
    const fs::path first = SqliteProfileStore::open(file()).setAsideAs;
    writeBytes(file(), garbage(4096, 5));
    const fs::path second = SqliteProfileStore::open(file()).setAsideAs;
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(readBytes(first), garbage(4096, 4));
    EXPECT_EQ(readBytes(second), garbage(4096, 5));
}

TEST_F(SqliteProfileStoreTest, AnEmptyFileOrMissingFoldersStartAFreshProfile) {
    for (const fs::path& path : {file(), dir.path() / "a" / "b" / "profile.sqlite3"}) {
        SCOPED_TRACE(path);
        if (path == file()) writeBytes(path, "");
        auto opened = SqliteProfileStore::open(path);
        EXPECT_FALSE(opened.setAside());
        ASSERT_TRUE(opened.store->persistent());
        opened.store->setInt("velun-coins", 60);
        ASSERT_TRUE(opened.store->commit());
        opened.store.reset();
        EXPECT_EQ(SqliteProfileStore::open(path).store->getInt("velun-coins"), 60);
    }
}

TEST_F(SqliteProfileStoreTest, AnUnusablePlaceGivesAStoreInMemoryAndSaysSo) {
    writeBytes(file(), "not a folder");
    auto opened = SqliteProfileStore::open(file() / "profile.sqlite3");
    EXPECT_FALSE(opened.setAside());
    EXPECT_FALSE(opened.store->persistent());
    EXPECT_EQ(loggedCount("error", "will not be saved"), 1);
    opened.store->setInt("velun-coins", 60);
    EXPECT_TRUE(opened.store->commit());
    EXPECT_EQ(opened.store->getInt("velun-coins"), 60);
    EXPECT_EQ(readBytes(file()), "not a folder");
}

TEST_F(SqliteProfileStoreTest, AnInMemoryStoreCommits) {
    auto opened = SqliteProfileStore::open(SqliteProfileStore::inMemory);
    EXPECT_FALSE(opened.store->persistent());
    opened.store->setString("velun-room", "room5");
    EXPECT_TRUE(opened.store->commit());
    EXPECT_FALSE(opened.store->hasPending());
    EXPECT_EQ(opened.store->getString("velun-room"), "room5");
}

TEST(SqliteProfileStoreDefaultPath, FollowsTheXdgDataHomeThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    const Case cases[] = {
        {"/data", "/home/u", "/data/velun/profile.sqlite3"},
        {nullptr, "/home/u", "/home/u/.local/share/velun/profile.sqlite3"},
        {"", "/home/u", "/home/u/.local/share/velun/profile.sqlite3"},
        {"relative/dir", "/home/u", "/home/u/.local/share/velun/profile.sqlite3"},
        {nullptr, nullptr, {}},
        {nullptr, "relative", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SqliteProfileStore::defaultPath(c.xdg, c.home), c.expected)
            << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
    }
}

}  // namespace
}  // namespace velun

namespace velun {
namespace {

// Only `spare` more file handles can be opened while it lives.
class FileHandleLimit {
public:
    explicit FileHandleLimit(int spare) {
        getrlimit(RLIMIT_NOFILE, &saved_);
        int highest = 0;
        for (const auto& entry : fs::directory_iterator("/proc/self/fd"))
            highest = std::max(highest, std::stoi(entry.path().filename().string()));
        rlimit limit = saved_;
        limit.rlim_cur = static_cast<rlim_t>(highest + 1);
        setrlimit(RLIMIT_NOFILE, &limit);
        // The holes below the limit are taken, then `spare` of them given back.
        for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) held_.push_back(fd);
        for (int i = 0; i < spare && !held_.empty(); ++i) {
            ::close(held_.back());
            held_.pop_back();
        }
        limit.rlim_cur = static_cast<rlim_t>(highest + 1);
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    ~FileHandleLimit() {
        for (int fd : held_) ::close(fd);
        setrlimit(RLIMIT_NOFILE, &saved_);
    }

private:
    rlimit saved_{};
    std::vector<int> held_;
};

SqliteProfileStore::Options retryAtOnce() {
    SqliteProfileStore::Options options;
    options.retryEvery = std::chrono::milliseconds(0);
    return options;
}

struct StartTrouble {
    const char* name;
    std::function<std::shared_ptr<void>()> begin;  // the trouble lasts as long as what it returns
};

void PrintTo(const StartTrouble& trouble, std::ostream* out) { *out << trouble.name; }

const StartTrouble startTroubles[] = {
    {"TooFewFileHandles", [] { return std::make_shared<FileHandleLimit>(1); }},
    {"NoRoomForTheJournal", [] { return std::make_shared<FileSizeLimit>(1024); }},
};

class StartTroubleTest : public SqliteProfileStoreTest, public ::testing::WithParamInterface<StartTrouble> {};

TEST_P(StartTroubleTest, LeavesTheFileWhereItIsRunsOnACopyAndSavesOnceItOpens) {
#ifdef VELUN_SANITIZED
    // The undefined-behaviour checker opens a pipe to look at memory; with no handle free it reports
    // a fault that is not there, and every report ends the run.
    if (std::string_view(GetParam().name) == "TooFewFileHandles") GTEST_SKIP() << "the sanitizer needs file handles";
#endif
    {
        auto store = reopen();
        store->setInt("velun-coins", 777);
        store->setString("velun-playername", "بازیکن");
        ASSERT_TRUE(store->commit());
    }
    const std::string original = readBytes(file());
    logged.clear();

    auto trouble = GetParam().begin();
    auto opened = SqliteProfileStore::open(file(), retryAtOnce());
    EXPECT_FALSE(opened.setAside()) << "a healthy file is never set aside for the machine's trouble";
    EXPECT_FALSE(opened.store->persistent());
    EXPECT_EQ(opened.store->health(), ProfileHealth::InMemory);
    EXPECT_EQ(opened.store->getInt("velun-coins"), 777) << "the session runs on a copy of the file";
    opened.store->setInt("velun-coins", 807);
    EXPECT_FALSE(opened.store->commit());
    trouble.reset();

    EXPECT_EQ(loggedCount("error", "left as it is"), 1);
    EXPECT_EQ(readBytes(file()), original);
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".broken-"), std::string::npos) << entry.path();

    opened.store->setString("velun-room", "room10");
    ASSERT_TRUE(opened.store->commit()) << "the retry opens the file and saves the session's frames";
    EXPECT_TRUE(opened.store->persistent());
    EXPECT_EQ(opened.store->health(), ProfileHealth::Saved);
    opened.store.reset();
    auto again = reopen();
    EXPECT_EQ(again->getInt("velun-coins"), 807);
    EXPECT_EQ(again->getString("velun-room"), "room10");
    EXPECT_EQ(again->getString("velun-playername"), "بازیکن");
}

INSTANTIATE_TEST_SUITE_P(Kinds, StartTroubleTest, ::testing::ValuesIn(startTroubles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteProfileStoreTest, OnlyTheLastFewSetAsideFilesAreKeptAndTheLogNamesThem) {
    std::vector<fs::path> asides;
    for (int i = 0; i < 5; ++i) {
        writeBytes(file(), garbage(4096, 10 + i));
        asides.push_back(SqliteProfileStore::open(file()).setAsideAs);
        ASSERT_FALSE(asides.back().empty());
    }
    for (int i = 0; i < 5; ++i) EXPECT_EQ(fs::exists(asides[i]), i >= 2) << asides[i];
    std::string last;
    for (const auto& line : logged)
        if (line.find("set-aside profiles kept") != std::string::npos) last = line;
    for (int i = 2; i < 5; ++i) EXPECT_NE(last.find(asides[i].string()), std::string::npos) << last;
}

TEST_F(SqliteProfileStoreTest, ASetAsideProfileThatOpensCleanlyReplacesAFreshOne) {
    struct Case {
        const char* name;
        std::function<void(ProfileStore&)> fresh;  // what the fresh profile holds before the start
        bool restored;
    };
    const Case cases[] = {
        {"nothing yet", [](ProfileStore&) {}, true},
        {"the player's own progress", [](ProfileStore& s) { s.setInt("velun-coins", 5); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
        // Built elsewhere, so that no open here sees the set-aside file early.
        auto build = [&](const std::string& name, const std::function<void(ProfileStore&)>& write) {
            const fs::path other = dir.path() / "elsewhere" / "profile.sqlite3";
            {
                auto opened = SqliteProfileStore::open(other);
                write(*opened.store);
                ASSERT_TRUE(opened.store->commit());
            }
            for (const char* suffix : {"", "-wal", "-shm", "-seal"})
                if (fs::exists(other.string() + suffix)) fs::rename(other.string() + suffix, name + suffix);
        };
        // As an earlier start that took a full disk for damage left it.
        const std::string aside = file().string() + ".broken-1700000000-000001";
        build(aside, [](ProfileStore& s) { s.setInt("velun-coins", 500); });
        build(file().string(), c.fresh);
        auto opened = SqliteProfileStore::open(file());
        EXPECT_EQ(opened.restoredFrom.empty(), !c.restored);
        EXPECT_EQ(opened.store->getInt("velun-coins"), c.restored ? 500 : 5);
        EXPECT_EQ(fs::exists(aside), !c.restored);
    }
}

// A small file system of its own, filled up at will; where mounting is not allowed, a file size
// limit on this process stands in for it.
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& at) : at_(at) {
        fs::create_directories(at);
        mounted_ = std::system(("mount -t tmpfs -o size=2m velun-test " + at.string() + " 2>/dev/null").c_str()) == 0;
    }
    ~SmallDisk() {
        limit_.reset();
        if (mounted_) std::system(("umount " + at_.string()).c_str());
    }
    bool mounted() const { return mounted_; }
    void fill() {
        if (!mounted_) {
            limit_ = std::make_unique<FileSizeLimit>(0);
            return;
        }
        std::ofstream filler(at_ / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), block.size())) {
        }
    }
    void free() {
        limit_.reset();
        std::error_code ec;
        fs::remove(at_ / "filler", ec);
    }

private:
    fs::path at_;
    bool mounted_ = false;
    std::unique_ptr<FileSizeLimit> limit_;
};

TEST_F(SqliteProfileStoreTest, ADiskThatFillsKeepsEveryFrameAndSavesThemInOrderOnceThereIsRoom) {
    SmallDisk disk(dir.path() / "disk");
    if (!disk.mounted()) std::cout << "no tmpfs here: a file size limit stands in for the full disk\n";
    const fs::path profile = dir.path() / "disk" / "profile.sqlite3";
    auto opened = SqliteProfileStore::open(profile, retryAtOnce());
    ProfileStore& store = *opened.store;
    store.setInt("velun-coins", 60);
    ASSERT_TRUE(store.commit());
    logged.clear();

    disk.fill();
    for (int frame = 1; frame <= 200; ++frame) {
        store.setInt("velun-coins", 60 + frame);
        store.setString("velun-frame" + std::to_string(frame % 7), std::string(2000, 'a' + frame % 26));
        EXPECT_FALSE(store.commit());
    }
    EXPECT_EQ(store.health(), ProfileHealth::Unsaved);
    EXPECT_EQ(store.unsavedKeys(), 8u);
    EXPECT_EQ(loggedCount("error", "could not save"), 1) << "loud once, not once a frame";
    EXPECT_TRUE(store.hasPending());
    EXPECT_FALSE(store.commit()) << "with no new writes the unsaved frames are still retried";

    disk.free();
    EXPECT_TRUE(store.commit());
    EXPECT_EQ(store.health(), ProfileHealth::Saved);
    EXPECT_EQ(store.unsavedKeys(), 0u);
    EXPECT_EQ(loggedCount("warn", "saved again"), 1);
    opened.store.reset();
    auto again = SqliteProfileStore::open(profile);
    EXPECT_TRUE(again.damage.empty()) << again.damage;
    EXPECT_EQ(again.store->getInt("velun-coins"), 260);
    // Frame 200 wrote the key of 200 % 7 = 4 last, with letter 200 % 26.
    EXPECT_EQ(again.store->getString("velun-frame4"), std::string(2000, static_cast<char>('a' + 200 % 26)));
}

// The journal turned read-only under the running game (as another user's file would be): the same
// as a full disk. chattr stands in where the file system has it; root ignores permissions.
TEST_F(SqliteProfileStoreTest, AJournalThatTurnsReadOnlyKeepsTheFramesUntilItCanBeWrittenAgain) {
    auto opened = SqliteProfileStore::open(file(), retryAtOnce());
    ProfileStore& store = *opened.store;
    store.setInt("velun-coins", 60);
    ASSERT_TRUE(store.commit());
    const std::string journal = file().string() + "-wal";
    if (std::system(("chattr +i " + journal + " 2>/dev/null").c_str()) != 0) GTEST_SKIP() << "no chattr here";
    logged.clear();
    for (int frame = 1; frame <= 30; ++frame) {
        store.setInt("velun-coins", 60 + frame);
        store.commit();
    }
    const ProfileHealth during = store.health();
    std::system(("chattr -i " + journal).c_str());
    EXPECT_EQ(during, ProfileHealth::Unsaved);
    EXPECT_LE(loggedCount("error", "could not save"), 1);
    EXPECT_TRUE(store.commit());
    EXPECT_EQ(store.health(), ProfileHealth::Saved);
    opened.store.reset();
    EXPECT_EQ(reopen()->getInt("velun-coins"), 90);
}

// The files of a profile as a kill would leave them: copied while the store still has them open.
void copyAsKilled(const fs::path& from, const fs::path& to) {
    for (const char* suffix : {"", "-wal", "-seal"})
        if (fs::exists(from.string() + suffix)) fs::copy_file(from.string() + suffix, to.string() + suffix);
}

TEST_F(SqliteProfileStoreTest, AFlippedByteInTheJournalNeverChangesTheBalanceInSilence) {
    auto store = reopen();
    for (int i = 0; i < 40; ++i) {
        store->setInt("velun-coins", 100 + i);
        store->setString("velun-freeCoinsDatead", "2026-12-" + std::to_string(i % 28 + 1));
        ASSERT_TRUE(store->commit());
    }
    const fs::path killed = dir.path() / "killed.sqlite3";
    copyAsKilled(file(), killed);
    const std::string journal = readBytes(killed.string() + "-wal");
    ASSERT_GT(journal.size(), 32u * 1024);

    std::mt19937 random(5);
    int changed = 0, told = 0;
    const int trials = 60;
    for (int trial = 0; trial < trials; ++trial) {
        const fs::path copy = dir.path() / ("trial" + std::to_string(trial) + ".sqlite3");
        copyAsKilled(killed, copy);
        std::string bytes = journal;
        const size_t at = std::uniform_int_distribution<size_t>(32, bytes.size() - 1)(random);
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << (trial % 8)));
        writeBytes(copy.string() + "-wal", bytes);
        logged.clear();
        auto opened = SqliteProfileStore::open(copy);
        const bool balanceChanged = opened.store->getInt("velun-coins") != 139;
        changed += balanceChanged;
        told += !opened.damage.empty();
        if (balanceChanged && !opened.setAside()) {
            EXPECT_FALSE(opened.damage.empty()) << "byte " << at << ": the balance went back in silence";
            EXPECT_EQ(loggedCount("error", "is damaged"), 1);
            EXPECT_TRUE(fs::exists(opened.damageCopy)) << "a copy of the files as found is kept";
            EXPECT_TRUE(fs::exists(opened.damageCopy.string() + "-wal"));
        }
    }
    std::cout << "journal flips: " << trials << " trials, " << changed << " changed the balance, " << told
              << " were reported\n";
}

TEST_F(SqliteProfileStoreTest, AChangedValueInTheMainFileIsFoundAtStart) {
    struct Case {
        const char* name;
        std::function<void(ProfileStore&)> write;
        std::string bytes;  // what to look for in the file
    };
    const Case cases[] = {
        {"an integer", [](ProfileStore& s) { s.setInt("velun-coins", 1234567); }, std::string("\x12\xd6\x87", 3)},
        {"a string", [](ProfileStore& s) { s.setString("velun-playername", "مهسا-نامدار"); }, "مهسا"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
        {
            auto store = reopen();
            c.write(*store);
            store->setInt("velun-skin0", 1);
            ASSERT_TRUE(store->commit());
        }
        std::string bytes = readBytes(file());
        const size_t at = bytes.find(c.bytes);
        ASSERT_NE(at, std::string::npos);
        bytes[at + 1] = static_cast<char>(bytes[at + 1] ^ 0x04);
        writeBytes(file(), bytes);
        ASSERT_EQ(integrityCheck(file()), "ok") << "SQLite itself sees nothing wrong";

        auto opened = SqliteProfileStore::open(file());
        EXPECT_FALSE(opened.damage.empty());
        EXPECT_EQ(readBytes(opened.damageCopy), bytes) << "the files as found are kept";
        EXPECT_EQ(opened.store->getInt("velun-skin0"), 1) << "the game goes on with what could be read";
        opened.store.reset();
        EXPECT_TRUE(SqliteProfileStore::open(file()).damage.empty()) << "told once, not at every start";
    }
}

}  // namespace
}  // namespace velun
