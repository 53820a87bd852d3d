#include "platform/sqlite/SqliteProfileStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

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
    {
        auto other = reopen();
        EXPECT_EQ(other->getInt("velun-coins"), 60);
        EXPECT_FALSE(other->hasKey("velun-skin4"));
    }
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
    {
        auto before = reopen();
        EXPECT_EQ(before->getInt("velun-coins"), 60);
        EXPECT_EQ(before->getString("velun-playername"), "بازیکن");
        EXPECT_FALSE(before->hasKey("velun-big"));
    }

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

    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "nothing was set aside";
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
    {"TextUnderAnIntegerKey",
     [](const fs::path& file) {
         writeProfile(file, 1);
         test::execute(file, "UPDATE profile SET value = 'many' WHERE key = 'velun-coins'");
     }},
    {"IntegerBeyond32Bits",
     [](const fs::path& file) {
         writeProfile(file, 1);
         test::execute(file, "UPDATE profile SET value = 4294967356 WHERE key = 'velun-coins'");
     }},
    {"DirectoryInTheWay", [](const fs::path& file) { fs::create_directory(file); }},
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
