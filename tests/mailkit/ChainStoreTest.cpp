// The mail daemon's chains as the settings file keeps them: a chain's record
// round trip, damaged records and damaged files refused whole with their
// reason, saving (folder, mode), new chain IDs and the default outbound
// chain, and the default as Settings reads it from the user's folder.
#include "TestEnvironment.h"

#include <ChainStore.h>
#include <Errors.h>
#include <MailSettings.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <functional>
#include <string>

using Gullwing::Mail::Chain;
using Gullwing::Mail::ChainDirection;
using Gullwing::Mail::ChainFilter;
using Gullwing::Mail::ChainStore;
using Gullwing::Mail::SenderKind;
using Gullwing::Mail::Settings;

namespace {

// The what-code of the files that ChainFile() builds by default. A file with another code is
// refused even when its records are good, as the case with FourCC('C', 'W', 'K', 'S') shows.
constexpr uint32 kChainFileCode = FourCC('M', 'D', 'c', 's');

// An outbound chain with every part set.
Chain FullChain(int32 id) {
    Chain chain(id, ChainDirection::Outbound, "Outgoing");
    chain.MetaData()->AddString("path", "/home/me/mail/out");
    chain.MetaData()->AddInt32("count", 3);
    ChainFilter producer;
    // This filter keeps its settings empty while the next one has two strings, so the round trip
    // covers both: settings that are empty must still be stored, because a filter record without
    // them is refused.
    producer.addOnPath = "/usr/lib/chaffwick/mail-filters/Outbox.so";
    ChainFilter fortune;
    fortune.addOnPath = "/usr/lib/chaffwick/mail-filters/Quipster.so";
    // The line breaks are part of the value and have to survive saving and loading unchanged.
    fortune.settings.AddString("tag_line", "Quote:\n\n");
    fortune.settings.AddString("fortune_file", "/usr/share/games/fortunes/fortunes");
    chain.Filters().push_back(producer);
    chain.Filters().push_back(fortune);
    chain.Sender().kind = SenderKind::Folder;
    chain.Sender().target = "/home/me/mail/sent";
    chain.Sender().timeoutSeconds = 30;
    return chain;
}

std::string StringOf(const BMessage& message, const char* name) {
    const char* text = nullptr;
    return message.FindString(name, &text) == B_OK ? text : "<none>";
}

// A chain file holding the records and the default ID as given.
std::string ChainFile(const std::vector<BMessage>& records, int32 defaultID = 1,
                      uint32 what = kChainFileCode, int32 version = 1) {
    BMessage archive(what);
    archive.AddInt32("version", version);
    archive.AddInt32("default_outbound", defaultID);
    // Every record goes under the one name "chain", so the order of the vector is the order of the
    // chains in the file. The tests rely on it when they put a good record before a damaged one.
    for (const BMessage& record : records)
        archive.AddMessage("chain", &record);
    // Flatten writes into memory the caller provides, so the string gets its full size first. The
    // content is binary and may hold NUL bytes, which is why it travels as a std::string with its
    // length.
    std::string content(size_t(archive.FlattenedSize()), '\0');
    // An ASSERT would not compile here, since it returns without a value and this function returns
    // a string. A failure is recorded and the test goes on.
    EXPECT_EQ(archive.Flatten(content.data(), ssize_t(content.size())), B_OK);
    return content;
}

BMessage RecordOf(const Chain& chain) {
    BMessage record;
    EXPECT_EQ(chain.Archive(&record), B_OK);
    return record;
}

class ChainStoreTest : public testing::Test {
protected:
    // Loads content as the chain file into a store that holds one chain.
    status_t LoadContent(const std::string& content, BString* error) {
        // Each load starts again from the store with chain 9, so what an earlier case left behind
        // cannot hide or cause a failure in this one.
        m_Store = OneChain();
        testing_support::WriteWholeFile(m_Path, content);
        return m_Store.Load(m_Path.c_str(), error);
    }
    // ID 9 is used by none of the records in the refusal tests, which have 1, 2 and 3. A chain
    // that slipped in from a refused file therefore shows in ExpectUntouched().
    static ChainStore OneChain() {
        ChainStore store;
        store.Chains().push_back(FullChain(9));
        store.SetDefaultOutboundChainID(9);
        return store;
    }
    // The state after a refused load must be exactly that of OneChain(). The size is asserted
    // first because the next line reads element 0, which an emptied store would not have.
    void ExpectUntouched() {
        ASSERT_EQ(m_Store.Chains().size(), 1u);
        EXPECT_EQ(m_Store.Chains()[0].ID(), 9);
        EXPECT_EQ(m_Store.DefaultOutboundChainID(), 9);
    }

    // The order of these members matters: m_Path is initialized from m_Home, so the home has to be
    // declared, and thereby constructed, before it.
    testing_support::TemporaryHome m_Home;
    std::string m_Path = m_Home.Path("chains");
    ChainStore m_Store = OneChain();
};

TEST_F(ChainStoreTest, AChainWithMetaDataFiltersAndSenderComesBackAsSaved) {
    ChainStore store;
    store.Chains().push_back(FullChain(4));
    // A chain given nothing but ID, direction and name. It shows that empty parts can be saved and
    // which values they have when read back.
    store.Chains().emplace_back(7, ChainDirection::Inbound, "Incoming");
    store.SetDefaultOutboundChainID(4);
    BString error;
    ASSERT_EQ(store.Save(m_Path.c_str(), &error), B_OK) << error.String();

    // Loading into a second store makes sure that the values come from the file and not from what
    // the first store still has in memory.
    ChainStore loaded;
    ASSERT_EQ(loaded.Load(m_Path.c_str(), &error), B_OK) << error.String();
    EXPECT_EQ(loaded.DefaultOutboundChainID(), 4);
    ASSERT_EQ(loaded.Chains().size(), 2u);
    const Chain& chain = loaded.Chains()[0];
    EXPECT_EQ(chain.ID(), 4);
    EXPECT_STREQ(chain.Name(), "Outgoing");
    EXPECT_EQ(chain.Direction(), ChainDirection::Outbound);
    EXPECT_EQ(StringOf(*chain.MetaData(), "path"), "/home/me/mail/out");
    EXPECT_EQ(chain.MetaData()->GetInt32("count", 0), 3);
    ASSERT_EQ(chain.Filters().size(), 2u);
    EXPECT_STREQ(chain.Filters()[0].addOnPath.String(),
                 "/usr/lib/chaffwick/mail-filters/Outbox.so");
    EXPECT_TRUE(chain.Filters()[0].settings.IsEmpty());
    EXPECT_STREQ(chain.Filters()[1].addOnPath.String(),
                 "/usr/lib/chaffwick/mail-filters/Quipster.so");
    EXPECT_EQ(StringOf(chain.Filters()[1].settings, "tag_line"), "Quote:\n\n");
    EXPECT_EQ(chain.Sender().kind, SenderKind::Folder);
    EXPECT_STREQ(chain.Sender().target.String(), "/home/me/mail/sent");
    EXPECT_EQ(chain.Sender().timeoutSeconds, 30);
    const Chain& inbound = loaded.Chains()[1];
    EXPECT_EQ(inbound.ID(), 7);
    EXPECT_EQ(inbound.Direction(), ChainDirection::Inbound);
    // No sender was set for this chain, so Sendmail is the kind a chain starts with, and it comes
    // back as such.
    EXPECT_EQ(inbound.Sender().kind, SenderKind::Sendmail);
    EXPECT_TRUE(inbound.Filters().empty());
}

TEST_F(ChainStoreTest, ADamagedRecordRefusesTheWholeFileWithItsReason) {
    struct Case {
        const char* what;
        std::function<void(BMessage&)> damage;
        const char* reason;
    };
    // Each case spoils one thing in a record that is otherwise complete, and the reason names the
    // field at fault. Wrong types and values out of range count as much as missing fields: IDs -1
    // and 0 are refused, as are timeouts 0 and -5.
    const Case cases[] = {
        {"missing id", [](BMessage& r) { r.RemoveName("id"); }, "\"id\""},
        {"id of another type",
         [](BMessage& r) {
             // The number has to go first, because a name in a BMessage holds values of a single
             // type and the string could not be added beside it.
             r.RemoveName("id");
             r.AddString("id", "4");
         },
         "\"id\""},
        {"id that means no chain", [](BMessage& r) { r.ReplaceInt32("id", -1); }, "\"id\""},
        {"id zero", [](BMessage& r) { r.ReplaceInt32("id", 0); }, "\"id\""},
        {"missing name", [](BMessage& r) { r.RemoveName("name"); }, "\"name\""},
        {"bad direction", [](BMessage& r) { r.ReplaceString("direction", "sideways"); },
         "\"direction\""},
        {"missing meta data", [](BMessage& r) { r.RemoveName("meta_data"); }, "\"meta_data\""},
        {"bad sender", [](BMessage& r) { r.ReplaceString("sender", "pigeon"); }, "\"sender\""},
        {"missing sender target", [](BMessage& r) { r.RemoveName("sender_target"); },
         "\"sender_target\""},
        {"timeout 0", [](BMessage& r) { r.ReplaceInt32("sendmail_timeout", 0); },
         "\"sendmail_timeout\""},
        {"negative timeout", [](BMessage& r) { r.ReplaceInt32("sendmail_timeout", -5); },
         "\"sendmail_timeout\""},
        {"filter without add_on",
         [](BMessage& r) {
             // The filter is still empty when it is added to itself, so it gets an empty
             // "settings" message. That leaves the missing "add_on" as the only thing wrong with
             // it.
             BMessage filter;
             filter.AddMessage("settings", &filter);
             r.AddMessage("filter", &filter);
         },
         "\"filter\""},
        {"filter with an empty add_on",
         [](BMessage& r) {
             // With valid settings present, the empty path alone must be the cause: an "add_on"
             // that is there but empty is as bad as none.
             BMessage filter;
             BMessage settings;
             filter.AddString("add_on", "");
             filter.AddMessage("settings", &settings);
             r.AddMessage("filter", &filter);
         },
         "\"filter\""},
        {"filter without settings",
         [](BMessage& r) {
             // The path is fine here and only "settings" is absent. Empty settings would do, as
             // the first filter of FullChain() shows, but the field itself is required.
             BMessage filter;
             filter.AddString("add_on", "/lib/x.so");
             r.AddMessage("filter", &filter);
         },
         "\"filter\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The good record comes first on purpose. A loader that added chains to the store while
        // reading would already have taken in chain 1 when it met the damaged chain 2, and
        // ExpectUntouched() would notice.
        BMessage good = RecordOf(FullChain(1));
        BMessage damaged = RecordOf(FullChain(2));
        c.damage(damaged);
        BString error;
        EXPECT_EQ(LoadContent(ChainFile({good, damaged}), &error), B_BAD_DATA);
        EXPECT_EQ(std::string(error.String()),
                  "Damaged chain file '" + m_Path + "': the chain record has no valid " + c.reason);
        ExpectUntouched();
    }
    BString error;
    // Both records are valid taken alone; only together do they break the rule that IDs are
    // unique. The message therefore names no field of a record.
    EXPECT_EQ(LoadContent(ChainFile({RecordOf(FullChain(3)), RecordOf(FullChain(3))}), &error),
              B_BAD_DATA);
    EXPECT_EQ(std::string(error.String()),
              "Damaged chain file '" + m_Path + "': two chains have the same ID");
    ExpectUntouched();
}

TEST_F(ChainStoreTest, AFileThatIsNoChainFileIsRefusedAndNeverHalfRead) {
    // Also the source of the truncated case, which cuts its last 9 bytes off. That file still
    // begins like a real one, so a look at its start alone would not be enough to refuse it.
    const std::string good = ChainFile({RecordOf(FullChain(1))});
    struct Case {
        const char* what;
        std::string content;
        const char* reason;
    };
    // The cases with another code and another version differ from a loadable file in that one
    // value. The last is 16 * 1024 * 1024 + 1 = 16777217 bytes long, and its own reason shows that
    // size is judged apart from content, since a run of 'x' would otherwise be "not a chain file".
    const Case cases[] = {
        {"not a flattened message", "chain 1: outbound\n", "not a chain file of this version"},
        {"empty", "", "not a chain file of this version"},
        {"truncated", good.substr(0, good.size() - 9), "not a chain file of this version"},
        {"another what-code", ChainFile({RecordOf(FullChain(1))}, 1, FourCC('C', 'W', 'K', 'S')),
         "not a chain file of this version"},
        {"another version", ChainFile({RecordOf(FullChain(1))}, 1, kChainFileCode, 2),
         "not a chain file of this version"},
        {"too large", std::string(16 * 1024 * 1024 + 1, 'x'), "larger than any chain file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BString error;
        EXPECT_EQ(LoadContent(c.content, &error), B_BAD_DATA);
        EXPECT_EQ(std::string(error.String()), "Damaged chain file '" + m_Path + "': " + c.reason);
        ExpectUntouched();
    }
}

TEST_F(ChainStoreTest, AMissingFileIsAnEmptyStore) {
    BString error;
    // The store holds chain 9 before this call, so a missing file must actively empty it and set
    // the default back to -1. It counts as success, unlike a file that exists but is empty, which
    // is refused above.
    EXPECT_EQ(m_Store.Load(m_Home.Path("no such file").c_str(), &error), B_OK);
    EXPECT_TRUE(m_Store.Chains().empty());
    EXPECT_EQ(m_Store.DefaultOutboundChainID(), -1);
}

TEST_F(ChainStoreTest, SaveMakesTheFolderAndAFilePrivateToTheUser) {
    const std::string path = m_Home.Path("settings/deeper/chains");
    BString error;
    ASSERT_EQ(m_Store.Save(path.c_str(), &error), B_OK) << error.String();
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask 07777 keeps the set-ID and sticky bits besides the permissions, so the mode must be
    // exactly read and write for the owner and nothing more.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // Saving again replaces the file whole.
    m_Store.Chains().clear();
    ASSERT_EQ(m_Store.Save(path.c_str(), &error), B_OK) << error.String();
    // The second file is shorter than the first, so remains of the old content would show here as
    // a damaged file or as chains still present.
    ChainStore loaded;
    ASSERT_EQ(loaded.Load(path.c_str(), &error), B_OK);
    EXPECT_TRUE(loaded.Chains().empty());
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(ChainStoreTest, NewChainsTakeUnusedIDsAndTheFirstOutboundOneIsTheDefault) {
    ChainStore store;
    Chain* inbound = store.AddChain(ChainDirection::Inbound, "in");
    EXPECT_EQ(inbound->ID(), 1);
    // An inbound chain never becomes the default for sending; -1 stands for no default.
    EXPECT_EQ(store.DefaultOutboundChainID(), -1);
    EXPECT_EQ(store.AddChain(ChainDirection::Outbound, "out")->ID(), 2);
    EXPECT_EQ(store.AddChain(ChainDirection::Outbound, "second")->ID(), 3);
    // The first outbound chain, ID 2, keeps the role when the second one, ID 3, is added.
    EXPECT_EQ(store.DefaultOutboundChainID(), 2);
    EXPECT_STREQ(store.FindChain(3)->Name(), "second");
    EXPECT_EQ(store.FindChain(4), nullptr);

    // A default that names no chain gives way to the next outbound chain.
    store.SetDefaultOutboundChainID(40);
    // The default 40 belongs to no chain, so the new chain takes it over together with ID 4. The
    // older outbound chains 2 and 3 are not considered for it.
    EXPECT_EQ(store.AddChain(ChainDirection::Outbound, "third")->ID(), 4);
    EXPECT_EQ(store.DefaultOutboundChainID(), 4);

    // After the highest ID there can be, a free one is found.
    ChainStore full;
    full.Chains().push_back(FullChain(1));
    full.Chains().push_back(FullChain(INT32_MAX));
    // Counting on from the highest ID would overflow an int32 here. The checks leave open which
    // free ID is chosen and only demand a positive one that neither existing chain has.
    const int32 id = full.AddChain(ChainDirection::Outbound, "more")->ID();
    EXPECT_GT(id, 0);
    EXPECT_NE(id, 1);
    EXPECT_NE(id, INT32_MAX);
}

TEST_F(ChainStoreTest, SettingsReadTheDefaultOutboundChainFromTheUsersFile) {
    // Nothing has been saved in this home yet: no default, but no error either. Each Settings() is
    // a new object, so the later ones see the file as it is by then.
    EXPECT_EQ(Settings().DefaultOutboundChainID(), -1);
    EXPECT_EQ(Settings().InitCheck(), B_OK);

    BString path;
    ASSERT_EQ(ChainStore::DefaultPath(&path), B_OK);
    EXPECT_EQ(std::string(path.String()), m_Home.ConfigDir() + "/chaffwick-maildaemon/chains");
    BString error;
    ASSERT_EQ(m_Store.Save(path.String(), &error), B_OK) << error.String();
    EXPECT_EQ(Settings().DefaultOutboundChainID(), 9);

    testing_support::WriteWholeFile(path.String(), "damaged");
    // Missing and damaged files both give -1 as the default; only InitCheck() tells them apart.
    Settings damaged;
    EXPECT_EQ(damaged.InitCheck(), B_BAD_DATA);
    EXPECT_EQ(damaged.DefaultOutboundChainID(), -1);
}

} // namespace
