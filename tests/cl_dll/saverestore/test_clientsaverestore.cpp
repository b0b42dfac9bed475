// The client's part of a saved game: client-only entities that take part in
// saves come back on load, networked ones only hold rows, a level transition
// recreates nothing, and damaged save data is refused with one message
// without leaving half-restored entities behind.
#include "cl_dll/saverestore/clientsavefixture.h"

#include "cl_dll/clientframework/classmap/classmap.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/saverestore/entitysaverestoreblockhandler.h"
#include "cl_dll/hud/hudelement.h"
#include "cl_dll/hud/hudmanager.h"
#include "support/testsupport.h"

#include <cstring>
#include <functional>

namespace
{
using clientsavetest::ClientSaveTest;
using clientsavetest::SavedClient;

// A client-only entity that asks to be saved but is never written.
class C_NeverSaved final : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_NeverSaved, C_BaseEntity);
	C_NeverSaved() { SetClassnameText("client_neversaved"); }
	// The base's capabilities are replaced, not added to: the first flag earns the entity a row,
	// the second keeps its data and class name out of it.
	int ObjectCaps() override { return FCAP_SAVE_CLIENT_ONLY | FCAP_NOT_SAVED; }
};
// With a factory in place the class can be made by name, so an entity missing after the load is
// not due to an unknown class.
ENTITY_FACTORY(client_neversaved, C_NeverSaved);

C_BaseEntity *ClientOnly(C_BaseEntity *pEntity)
{
	// A failed registration is reported but does not stop the test; the entity is returned either
	// way.
	EXPECT_TRUE(pEntity->InitializeAsClientEntity(nullptr, RENDER_GROUP_OPAQUE_ENTITY));
	return pEntity;
}

// An element of the HUD that counts its resets.
class CResetCountingHudElement final : public CHudElement
{
public:
	CResetCountingHudElement() : CHudElement("CResetCountingHudElement") {}
	void Reset() override { ++m_nResets; }
	int m_nResets = 0;
};

// Matches the start of the message, so the count holds whatever reason follows it.
int AbandonMessages(const testsupport::CSpewCapture &spew)
{
	return testsupport::CountOf(spew.Text(), "Client restore abandoned");
}
} // namespace

TEST_F(ClientSaveTest, ClientOnlyEntitiesComeBackAndNetworkedOnesOnlyHoldRows)
{
	Networked(1);
	ASSERT_NE(C_SaveMarker::Create(Vector(1, 2, 3), "alpha"), nullptr);
	// A plain entity is client-only too, but lacks the save capability; it is the third entity,
	// for which no row may appear.
	ClientOnly(new C_BaseEntity);
	const SavedClient saved = SaveClient();

	// The client-only entity without the save capability has no row.
	ASSERT_EQ(m_SavedRows.size(), 2u);
	// A networked entity is known by its entity index and has no class name, yet its data is
	// written: the size is above zero although the load does not create it.
	EXPECT_EQ(m_SavedRows[0].saveentityindex, 1);
	EXPECT_EQ(m_SavedRows[0].edictindex, -1);
	EXPECT_EQ(m_SavedRows[0].classname, STRING_NONE);
	EXPECT_GT(m_SavedRows[0].size, 0);
	EXPECT_STREQ(STRING(m_SavedRows[1].classname), "client_savemarker");
	// A client-only entity has no index to be found by, so the class name in its row is what the
	// load creates it from.
	EXPECT_EQ(m_SavedRows[1].saveentityindex, -1);
	EXPECT_GT(m_SavedRows[1].size, 0);

	// With the list emptied, a marker found later can only have come from the save.
	ClientEntityList().Release();
	CResetCountingHudElement element;
	gHUD.AddHudElement(&element);
	RestoreClient(saved);
	// The element lives on the stack, so it leaves the HUD before the first ASSERT below: a failed
	// one returns from the test and would leave the HUD with a dangling pointer.
	gHUD.RemoveHudElement(&element);
	EXPECT_EQ(element.m_nResets, 1) << "the HUD starts afresh after the game systems' restore";
	const std::vector<C_SaveMarker *> markers = Markers();
	ASSERT_EQ(markers.size(), 1u);
	EXPECT_STREQ(STRING(markers[0]->m_Label), "alpha");
	EXPECT_EQ(markers[0]->GetAbsOrigin(), Vector(1, 2, 3));
	EXPECT_EQ(markers[0]->GetLocalOrigin(), Vector(1, 2, 3));
	EXPECT_EQ(ClientEntityList().NumberOfEntities(true), 1) << "the network brings networked entities back";

	// The restore notice sees exactly the restored entity, once.
	EXPECT_EQ(RestoredEntityCount(), 1);
	// The notice uses up the list of restored entities, which is why the count drops from 1 to 0.
	m_Client.DispatchOnRestore();
	EXPECT_EQ(RestoredEntityCount(), 0);
}

TEST_F(ClientSaveTest, AnEntityThatIsNeverSavedHasARowWithoutData)
{
	ClientOnly(GetClassMap().CreateEntity("client_neversaved"));
	const SavedClient saved = SaveClient();
	ASSERT_EQ(m_SavedRows.size(), 1u);
	EXPECT_EQ(m_SavedRows[0].size, 0);
	EXPECT_EQ(m_SavedRows[0].classname, STRING_NONE);
	// The row still names its entity by handle; just the data and the class name are absent.
	EXPECT_NE(m_SavedRows[0].entityhandle.Get(), nullptr);

	ClientEntityList().Release();
	RestoreClient(saved);
	EXPECT_EQ(ClientEntityList().NumberOfEntities(true), 0);
}

TEST_F(ClientSaveTest, ALevelTransitionRecreatesNothing)
{
	ASSERT_NE(C_SaveMarker::Create(Vector(4, 5, 6), "beta"), nullptr);
	const SavedClient saved = SaveClient();
	ClientEntityList().Release();
	// The second argument marks the load as a level transition. The same kind of save loaded
	// without it brings its marker back, as the first test shows.
	RestoreClient(saved, true);
	EXPECT_TRUE(Markers().empty());
	EXPECT_EQ(RestoredEntityCount(), 0);
}

TEST_F(ClientSaveTest, AnUnknownClassIsSkippedAndTheRestGoesOn)
{
	ASSERT_NE(C_SaveMarker::Create(Vector(1, 1, 1), "first"), nullptr);
	ASSERT_NE(C_SaveMarker::Create(Vector(2, 2, 2), "second"), nullptr);
	SavedClient saved = SaveClient();
	// The first row's class name, as its text in the table, names no class now.
	const std::string name = "client_savemarker";
	// The search starts at the headers because the bodies lie before them. Both markers have the
	// same class, so the first match belongs to the first row.
	const auto it = std::search(saved.m_Data.begin() + saved.m_nHeaderStart, saved.m_Data.end(), name.begin(),
								name.end());
	// Checked before the write below, which would otherwise land relative to the end of the data.
	// Changing one letter keeps the text's length, so nothing after it moves.
	ASSERT_NE(it, saved.m_Data.end());
	*(it + static_cast<ptrdiff_t>(name.size()) - 1) = 'X';

	ClientEntityList().Release();
	testsupport::CSpewCapture spew;
	RestoreClient(saved);
	EXPECT_EQ(testsupport::CountOf(spew.TextOf(SPEW_WARNING), "Can't find factory for entity: client_savemarkeX\n"), 1);
	const std::vector<C_SaveMarker *> markers = Markers();
	ASSERT_EQ(markers.size(), 1u);
	EXPECT_STREQ(STRING(markers[0]->m_Label), "second");
}

TEST_F(ClientSaveTest, CutSavesAreAbandonedWithOneMessage)
{
	ASSERT_NE(C_SaveMarker::Create(Vector(1, 2, 3), "alpha"), nullptr);
	ASSERT_NE(C_SaveMarker::Create(Vector(3, 2, 1), "gamma"), nullptr);
	// Kept const and copied for each cut, so that one damage does not add to another.
	const SavedClient whole = SaveClient();
	struct Cut
	{
		const char *m_pszName;
		std::function<void(SavedClient &)> m_Damage;
	};
	// The first cut leaves 12 bytes of headers, the second drops the last 3 bytes of the data, and
	// the third takes bytes from the middle.
	const std::vector<Cut> cuts = {
		{"headers cut short", [](SavedClient &s) { s.m_Data.resize(static_cast<size_t>(s.m_nHeaderStart) + 12); }},
		{"the table's last row cut short", [](SavedClient &s) { s.m_Data.resize(s.m_Data.size() - 3); }},
		// The bodies lose their second half: the headers move down, and the
		// second entity's data lies past the end.
		{"bodies cut short",
		 [](SavedClient &s) {
			 // With headers starting at 1000, half is 500: bytes 500 to 999 go, the headers now
			 // begin at 500, and m_nHeaderStart must say so for them to be found at all.
			 const auto half = static_cast<ptrdiff_t>(s.m_nHeaderStart / 2);
			 s.m_Data.erase(s.m_Data.begin() + half, s.m_Data.begin() + s.m_nHeaderStart);
			 s.m_nHeaderStart = static_cast<int>(half);
		 }},
	};
	for (const Cut &cut : cuts)
	{
		SavedClient damaged = whole;
		cut.m_Damage(damaged);
		// Releases the original markers on the first round and leftovers of the previous round
		// later, so that Markers() counts what this load made.
		ClientEntityList().Release();
		testsupport::CSpewCapture spew;
		RestoreClient(damaged);
		EXPECT_EQ(AbandonMessages(spew), 1) << cut.m_pszName << "\n" << spew.Text();
		EXPECT_TRUE(Markers().empty()) << cut.m_pszName;
		EXPECT_EQ(RestoredEntityCount(), 0) << cut.m_pszName;
	}
	// A whole save still restores afterwards.
	ClientEntityList().Release();
	// Three abandoned loads have gone before, so this also shows that they left nothing behind
	// that hinders a good one.
	RestoreClient(whole);
	EXPECT_EQ(Markers().size(), 2u);
}

TEST_F(ClientSaveTest, NoDamagedHeaderWordLeavesHalfARestore)
{
	ASSERT_NE(C_SaveMarker::Create(Vector(1, 2, 3), "alpha"), nullptr);
	ASSERT_NE(C_SaveMarker::Create(Vector(3, 2, 1), "gamma"), nullptr);
	const SavedClient whole = SaveClient();
	// Walks the headers in steps of four bytes, and the bound keeps the four-byte write inside the
	// data. With headers from 100 to 110 the words at 100 and 104 are damaged; 108 is left out, as
	// 112 lies past the end.
	for (size_t at = static_cast<size_t>(whole.m_nHeaderStart); at + 4 <= whole.m_Data.size(); at += 4)
	{
		// A negative number, the largest 32-bit one, to which nothing can be added without
		// overflow, and 65536, which is large but still adds up normally.
		for (const int32_t value : {-1, 0x7FFFFFFF, 0x10000})
		{
			SavedClient damaged = whole;
			// Copied as bytes, since the position need not be aligned for an int32_t.
			std::memcpy(damaged.m_Data.data() + at, &value, sizeof(value));
			ClientEntityList().Release();
			testsupport::CSpewCapture spew;
			RestoreClient(damaged);
			const int nAbandoned = AbandonMessages(spew);
			// No message is allowed as well: some words can change without making the save
			// unreadable. What may not happen is a message together with markers left in the list.
			EXPECT_LE(nAbandoned, 1) << "word at " << at;
			if (nAbandoned == 1)
			{
				EXPECT_TRUE(Markers().empty()) << "word at " << at;
			}
			// Two markers were saved, so a damaged count must not produce more.
			EXPECT_LE(Markers().size(), 2u) << "word at " << at;
		}
	}
}

TEST_F(ClientSaveTest, AMarkerTheFullEntityListCannotHoldIsRefusedWithALine)
{
	// The client-only slots run out after a few thousand entities.
	int made = 0;
	testsupport::CSpewCapture spew;
	// The bound ends the loop even if no marker is ever refused. The first null from Create stops
	// it, so exactly one refusal, and one message, is expected.
	while (made < 8192 && C_SaveMarker::Create(Vector(1, 2, 3), "filler"))
		++made;
	ASSERT_LT(made, 8192) << "the entity list never filled";
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "the client's entity list is full"), 1) << spew.Text();
	// The refused marker is not counted in made, so equality also means that it did not stay in
	// the list.
	EXPECT_EQ(static_cast<int>(Markers().size()), made) << "every marker made is listed, so it is freed with the list";
}
