// The client interface's own work, on the client's code in the test: the
// prediction setting at level start, the view rectangle, user messages, the
// material precache and the initializer list.
#include "support/fakeengineclient.h"
#include "support/testsupport.h"

#include "cl_dll/clientframework/bones/boneaccess.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/initializer.h"
#include "cl_dll/clientframework/materialprecache.h"
#include "cl_dll/clientframework/qdclient.h"
#include "cl_dll/clientframework/usermessagehooks.h"
#include "cl_dll/clientframework/util/screenspace.h"
#include "cl_dll/view/viewrender.h"
#include "game_shared/usermessages.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum1/network/bitbuf.h"

#include <gtest/gtest.h>

#include "cl_dll/clientframework/util/screenspace.h"

#include <map>
#include <string>

namespace
{
// The old pointers are saved by member initializers, which run when the fixture is constructed and
// so before SetUp overwrites the globals. TearDown puts them back while the fakes still exist, so
// no global is left pointing at a destroyed object.
class ClientInterfaceTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		g_pEngineClient = &m_Engine;
		g_pFrameState = &m_Globals;
	}
	void TearDown() override
	{
		g_pEngineClient = m_pOldEngine;
		g_pFrameState = m_pOldGlobals;
	}

	testsupport::CFakeEngineClient m_Engine;
	CSharedFrameState m_Globals;
	CQDClient m_Client;
	IQEngineClient *m_pOldEngine = g_pEngineClient;
	CSharedFrameState *m_pOldGlobals = g_pFrameState;
};

TEST_F(ClientInterfaceTest, PredictionIsOnOnlyWithSeveralClientsAndNoRelayTV)
{
	struct Case
	{
		int m_nMaxClients;
		bool m_bRelayTV;
		const char *m_pszCommand;
	};
	// One client turns prediction off, two or 32 turn it on, and two with relay TV turn it off
	// again, so the relay overrides the client count.
	for (const Case &c : {Case{1, false, "cl_predict 0"}, Case{2, false, "cl_predict 1"},
						  Case{32, false, "cl_predict 1"}, Case{2, true, "cl_predict 0"}})
	{
		// All cases share one engine, so the commands of the case before must go or the whole-list
		// comparison below would fail.
		m_Engine.m_Commands.clear();
		m_Globals.m_nMaxClients = c.m_nMaxClients;
		m_Engine.m_bWatchingRelayTV = c.m_bRelayTV;
		m_Client.LevelInitPreEntity("arena");
		// A second start without an end in between does nothing.
		m_Client.LevelInitPreEntity("arena");
		// Ends the level so that the next case's start is not taken for a repeat and ignored.
		m_Client.LevelShutdown();
		// Comparing the whole list also proves the second start sent nothing: a repeated command
		// would make two entries.
		EXPECT_EQ(m_Engine.m_Commands, std::vector<std::string>{c.m_pszCommand}) << c.m_nMaxClients << " clients";
	}
}

TEST_F(ClientInterfaceTest, EachHudUpdateTakesTheScreenSizeAfresh)
{
	m_Engine.m_nScreenWidth = 800;
	m_Engine.m_nScreenHeight = 600;
	m_Client.HudUpdate(true);
	EXPECT_EQ(ScreenWidth(), 800);
	EXPECT_EQ(ScreenHeight(), 600);
}

TEST_F(ClientInterfaceTest, AnEmptyViewRectangleRendersNothing)
{
	// A zero width or a zero height is enough on its own, and the last case has both at a position
	// other than the origin.
	for (vrect_t rect : {vrect_t{0, 0, 0, 480}, vrect_t{0, 0, 640, 0}, vrect_t{10, 10, 0, 0}})
	{
		// The view render object outlives a single test and its counter keeps growing, so each
		// check compares with a count taken just before the call.
		const int nRendered = ViewRender().Calls().m_nRender;
		m_Client.View_Render(&rect);
		EXPECT_EQ(ViewRender().Calls().m_nRender, nRendered);
	}
	// A null rectangle must not crash the call. The next count is taken after it, so the check
	// that follows measures the 640 by 480 call alone.
	m_Client.View_Render(nullptr);
	vrect_t rect{0, 0, 640, 480};
	const int nRendered = ViewRender().Calls().m_nRender;
	m_Client.View_Render(&rect);
	EXPECT_EQ(ViewRender().Calls().m_nRender, nRendered + 1);
	EXPECT_EQ(ViewRender().LastRect().width, 640);
}

TEST_F(ClientInterfaceTest, TheViewRenderOpensBoneAccessForBothKindsAndTheRenderEndClosesIt)
{
	// As the HUD update leaves it.
	CBoneAccess::SetBoneAccessAllowed(false, false);
	vrect_t rect{0, 0, 640, 480};
	// Both kinds of access were closed above, so finding them open afterwards can only come from
	// this call.
	m_Client.View_Render(&rect);
	EXPECT_TRUE(CBoneAccess::IsNormalAccessAllowed());
	EXPECT_TRUE(CBoneAccess::IsViewModelAccessAllowed());
	m_Client.FrameStageNotify(FRAME_RENDER_END);
	EXPECT_FALSE(CBoneAccess::IsNormalAccessAllowed());
	EXPECT_FALSE(CBoneAccess::IsViewModelAccessAllowed());
}

// The hook is a plain function without an object to write to, so it leaves its results in these
// globals.
int g_nTitleMessages = 0;
int g_nLastTitle = -1;

void MsgFunc_GameTitle(CBitReader &msg)
{
	++g_nTitleMessages;
	g_nLastTitle = static_cast<int>(msg.ReadUInt8());
}

// Has static lifetime so that it already exists when the test calls RegisterAll, which does the
// actual hooking.
CUserMessageRegister g_GameTitleHook("GameTitle", &MsgFunc_GameTitle);

TEST_F(ClientInterfaceTest, AUserMessageReachesTheHookItsRegistrarHooked)
{
	// The registry keeps every hook given: hook the registrars once in this process.
	static const bool s_bHooked = (CUserMessageRegister::RegisterAll(), true);
	// The comma expression yields true once RegisterAll has returned. Since a local static is
	// initialized once, repeating the test in the same process does not hook again.
	ASSERT_TRUE(s_bHooked);

	unsigned char data[4];
	CBitWriter writer(data, sizeof(data));
	writer.WriteUInt8(7);
	// The reader gets the length written, one byte, not the buffer's four, so the bytes never set
	// stay out of its reach.
	CBitReader reader(data, writer.GetNumBytesWritten());
	const int nBefore = g_nTitleMessages;
	EXPECT_TRUE(m_Client.DispatchUserMessage(UserMessages().LookupUserMessage("GameTitle"), reader));
	EXPECT_EQ(g_nTitleMessages, nBefore + 1);
	EXPECT_EQ(g_nLastTitle, 7);

	// Out of range or without a hook: refused.
	CBitReader again(data, 1);
	// Valid indices run from 0 to the count minus one, so -1 and the count itself are the nearest
	// values outside on either side.
	EXPECT_FALSE(m_Client.DispatchUserMessage(-1, again));
	EXPECT_FALSE(m_Client.DispatchUserMessage(UserMessages().GetUserMessageCount(), again));
	// No part of the client hooks "SquadMemberDied".
	EXPECT_FALSE(m_Client.DispatchUserMessage(UserMessages().LookupUserMessage("SquadMemberDied"), again));
	// Still one more than before: none of the three refused messages ran the hook.
	EXPECT_EQ(g_nTitleMessages, nBefore + 1);
}

// A material system that knows the materials it was given, each with its reference count.
class CTestMaterial final : public IQMaterial
{
public:
	CTestMaterial(std::string name, bool bError) : m_Name(std::move(name)), m_bError(bError) {}
	const char *GetName() const override { return m_Name.c_str(); }
	const char *GetTextureGroupName() const override { return "Precached"; }
	bool IsErrorMaterial() const override { return m_bError; }
	// The count is only recorded. Reaching zero frees nothing, because the map in the material
	// system owns the object, and a test can still read the count after the release.
	void IncrementReferenceCount() override { ++m_nReferences; }
	void DecrementReferenceCount() override { --m_nReferences; }
	int GetReferenceCount() const override { return m_nReferences; }
	const char *GetVariableText(const char *) const override { return nullptr; }
	IQMaterialVar *FindVar(const char *, bool *pbFound, bool) override
	{
		if (pbFound)
			*pbFound = false;
		return nullptr;
	}
	const char *GetShaderName() const override { return "UnlitGeneric"; }

private:
	std::string m_Name;
	bool m_bError;
	int m_nReferences = 0;
};

class CTestMaterialSystem final : public IQMaterialSystem
{
public:
	// Notes the name exactly as received, before the lookup, so a test can see what the precache
	// list made of it. An unknown name gets the shared error material, not null, and the caller
	// has to tell by IsErrorMaterial.
	IQMaterial *FindMaterial(const char *pszName, const char *, bool) override
	{
		m_Asked.emplace_back(pszName);
		auto it = m_Materials.find(pszName);
		return it == m_Materials.end() ? &m_Error : &it->second;
	}
	IQTexture *FindTexture(const char *, const char *, bool) override { return nullptr; }
	void *QueryInterface(const char *) override { return nullptr; }
	IQMatRenderContext *GetRenderContext() override { return nullptr; }

	// A map keeps its elements in place, so pointers handed out by FindMaterial stay valid when
	// more materials are added.
	std::map<std::string, CTestMaterial> m_Materials;
	std::vector<std::string> m_Asked;
	CTestMaterial m_Error{"__error", true};
};

// The list is declared after the system and is therefore destroyed first, while the materials it
// may refer to still exist.
class MaterialPrecacheTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_System.m_Materials.emplace("effects/flare", CTestMaterial("effects/flare", false));
		g_pMaterialSystem = &m_System;
	}
	void TearDown() override { g_pMaterialSystem = m_pOld; }

	CTestMaterialSystem m_System;
	CMaterialPrecacheList m_List;
	IQMaterialSystem *m_pOld = g_pMaterialSystem;
};

TEST_F(MaterialPrecacheTest, KeepsFoundMaterialsWithoutTheirExtensionUntilReleased)
{
	EXPECT_TRUE(m_List.PrecacheMaterial("effects/flare.qmt"));
	EXPECT_FALSE(m_List.PrecacheMaterial("effects/missing"));
	// The system was asked for "effects/flare", so the ".qmt" was cut off before the lookup. The
	// missing one was asked for too, but the error material it got is not kept, which leaves a
	// count of one.
	EXPECT_EQ(m_System.m_Asked, (std::vector<std::string>{"effects/flare", "effects/missing"}));
	ASSERT_EQ(m_List.Count(), 1);
	// The material started at zero, so this one reference is the list's own, and ReleaseAll has to
	// give it back.
	EXPECT_EQ(m_List.Get(0)->GetReferenceCount(), 1);
	m_List.ReleaseAll();
	EXPECT_EQ(m_List.Count(), 0);
	EXPECT_EQ(m_System.m_Materials.at("effects/flare").GetReferenceCount(), 0);
}

TEST_F(MaterialPrecacheTest, ANameLongerThanTheBufferIsRefusedWithAWarning)
{
	// With its terminating zero this name fills the buffer exactly; the other is one character
	// longer.
	const std::string fits(MAX_PRECACHED_MATERIAL_NAME - 1, 'a');
	const std::string tooLong(MAX_PRECACHED_MATERIAL_NAME, 'a');
	testsupport::CSpewCapture capture;
	// The result is not checked, since the system has no such material. What matters is that the
	// name got as far as the lookup.
	m_List.PrecacheMaterial(fits.c_str());
	EXPECT_EQ(m_System.m_Asked.size(), 1u);
	EXPECT_FALSE(m_List.PrecacheMaterial(tooLong.c_str()));
	// Still one request: the long name was refused before the material system was asked, not cut
	// short and looked up.
	EXPECT_EQ(m_System.m_Asked.size(), 1u);
	EXPECT_NE(capture.TextOf(SPEW_WARNING).find("too long"), std::string::npos);
	EXPECT_EQ(m_List.Count(), 0);
}

// Objects the initializer list makes: a counter of live ones, and a creation that can fail.
int g_nLiveObjects = 0;
bool g_bFailCreation = false;

void *CreateObject()
{
	++g_nLiveObjects;
	return new int(1);
}

void *CreateOrFail()
{
	// A failure returns null without touching the counter, so the counter always equals the
	// objects still to be freed.
	return g_bFailCreation ? nullptr : CreateObject();
}

void FreeObject(void *pObject)
{
	--g_nLiveObjects;
	delete static_cast<int *>(pObject);
}

TEST(InitializerTest, AFailedCreationUndoesEveryCreation)
{
	void *pFirst = nullptr;
	void *pSecond = nullptr;
	void *pFailing = nullptr;
	CInitializer first(&pFirst, &CreateObject, &FreeObject);
	// Has no pointer to fill in, yet its object must be created and freed like the others.
	CInitializer untargeted(nullptr, &CreateObject, &FreeObject);
	// Stands between the others, so whichever end the list is walked from, something has been
	// created before the failure and must be undone.
	CInitializer failing(&pFailing, &CreateOrFail, &FreeObject);
	CInitializer second(&pSecond, &CreateObject, &FreeObject);

	g_bFailCreation = false;
	ASSERT_TRUE(CInitializer::InitializeAllObjects());
	EXPECT_NE(pFirst, nullptr);
	EXPECT_NE(pSecond, nullptr);
	// One object for each of the four initializers, the untargeted one included.
	EXPECT_EQ(g_nLiveObjects, 4);
	CInitializer::FreeAllObjects();
	EXPECT_EQ(g_nLiveObjects, 0);
	EXPECT_EQ(pFirst, nullptr);

	g_bFailCreation = true;
	EXPECT_FALSE(CInitializer::InitializeAllObjects());
	// Zero shows that the objects made before the failure were freed, without a call to
	// FreeAllObjects here.
	EXPECT_EQ(g_nLiveObjects, 0);
	EXPECT_EQ(pFirst, nullptr);
	EXPECT_EQ(pSecond, nullptr);
	EXPECT_EQ(pFailing, nullptr);
}
} // namespace
