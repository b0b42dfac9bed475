// Scene events on actors: the sample biped as a plain flex entity or as a
// "generic_actor" NPC, "models/flextest.mdl" (a model of the tests' own with
// the cycler's thirty controllers, a combo pair and tagged gestures), scenes
// read from text, and thinks at a chosen scene time.
#pragma once

#include "dlls/entities/animatingmodelfixture.h"
#include "../../ai/npctestfloor.h"

#include "dlls/ai/ai_genericactor.h"
#include "dlls/animation/choreography/events/choreoevent.h"
#include "dlls/animation/choreography/file/scenetexttokenizer.h"
#include "dlls/animation/choreography/scene/choreoactor.h"
#include "dlls/animation/choreography/scene/choreochannel.h"
#include "dlls/animation/choreography/scene/choreoscene.h"
#include "dlls/animation/flex/flexcyclerexpressions.h"
#include "dlls/entities/animation/baseflex.h"
#include "dlls/entities/animation/flexscenefilemanager.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace flexscenetest
{
using namespace animatingtest;

constexpr const char *FLEXTEST = "models/flextest.mdl";
// Biped controllers.
constexpr int BIPED_RIGHT_LID_RAISER = 0;
constexpr int BIPED_LEFT_LID_RAISER = 1;

inline std::string FlexTestModelText()
{
	std::ostringstream text;
	text << "{\n \"name\" \"flextest.mdl\" \"mins\" \"-16 -16 0\" \"maxs\" \"16 16 72\" \"eyeposition\" \"0 0 64\"\n"
		 << " \"bone\" { \"name\" \"root\" }\n"
		 << " \"animation\" { \"name\" \"still\" \"fps\" \"30\" \"frames\" \"32\" }\n"
		 << " \"sequence\" { \"name\" \"idle\" \"activity\" \"ACT_IDLE\" \"loop\" \"1\" \"animation\" \"still\" }\n"
		 << " \"sequence\" { \"name\" \"g_tagged\" \"animation\" \"still\""
		 << " \"keyvalues\" \"tavrilux { startloop G tags { apex 15 } }\" }\n"
		 << " \"sequence\" { \"name\" \"g_posture\" \"animation\" \"still\""
		 << " \"keyvalues\" \"tavrilux { type posture }\" }\n"
		 << " \"sequence\" { \"name\" \"g_plain\" \"animation\" \"still\" }\n"
		 << " \"sequence\" { \"name\" \"g_looping\" \"loop\" \"1\" \"animation\" \"still\" }\n"
		 << " \"sequence\" { \"name\" \"g_longtag\" \"animation\" \"still\""
		 << " \"keyvalues\" \"tavrilux { startloop " << std::string(140, 'L') << " }\" }\n";
	for (int i = 0; i < FLEX_CYCLER_EXPRESSION_NAMES; ++i)
		text << " \"flexcontroller\" { \"name\" \"" << FlexCyclerExpressionTable()[i].m_pszName
			 << "\" \"type\" \"t" << i << "\" \"min\" \"0\" \"max\" \"1\" }\n";
	text << " \"flexcontroller\" { \"name\" \"right_smile\" \"type\" \"smile_r\" \"min\" \"0\" \"max\" \"1\" }\n"
		 << " \"flexcontroller\" { \"name\" \"left_smile\" \"type\" \"smile_l\" \"min\" \"0\" \"max\" \"1\" }\n"
		 << "}\n";
	return text.str();
}

class FlexSceneTest : public AnimatingModelTest
{
protected:
	void SetUp() override
	{
		AnimatingModelTest::SetUp();
		m_pPreviousFileSystem = g_pFileSystem;
		g_pFileSystem = m_FileSystem.Get();
		std::filesystem::copy(std::filesystem::path(VANTIRA_GAME_DIR) / "expressions",
							  m_FileSystem.GameDir() / "expressions", std::filesystem::copy_options::recursive);
		std::ofstream(m_FileSystem.GameDir() / "models" / "flextest.mdl") << FlexTestModelText();
	}
	void TearDown() override
	{
		m_Floor.Unload();
		m_Scenes.clear();
		FlexSceneFileManager().Shutdown();
		g_pFileSystem = m_pPreviousFileSystem;
		AnimatingModelTest::TearDown();
	}

	// Real floor under actors standing at height 0, for their ground routes.
	void LoadFloor() { m_Floor.Load(); }

	CBaseFlex *Face(const char *pszModel = BIPED)
	{
		auto *pFlex = static_cast<CBaseFlex *>(Create("funCBaseFlex", "face"));
		CBaseEntity::PrecacheModel(pszModel);
		pFlex->SetModel(pszModel);
		return pFlex;
	}
	CGenericActor *Actor(const char *pszModel = BIPED, const char *pszName = "guide")
	{
		auto *pActor = static_cast<CGenericActor *>(Create("generic_actor", pszName));
		pActor->KeyValue("model", pszModel);
		pActor->Spawn();
		return pActor;
	}
	// A scene read from text; kept until the test ends.
	ChoreoScene *Scene(const std::string &text)
	{
		CSceneTextTokenizer tokens(text.c_str());
		auto pScene = std::make_unique<ChoreoScene>(nullptr);
		pScene->ParseFromBuffer("scenes/test/flex.qcd", &tokens);
		m_Scenes.push_back(std::move(pScene));
		return m_Scenes.back().get();
	}
	// A scene of one actor "face" with one channel holding the events' text.
	ChoreoScene *ActorScene(const std::string &events)
	{
		return Scene("actor \"face\"\n{\n channel \"main\"\n {\n" + events + " }\n}\n");
	}
	static CChoreoEvent *Event(ChoreoScene *pScene, int index = 0) { return pScene->GetEvent(index); }
	// One actor think with the scene clock at the time.
	void Think(CBaseFlex *pActor, ChoreoScene *pScene, float sceneTime)
	{
		if (pScene)
			pScene->SetTime(sceneTime);
		pActor->ProcessSceneEvents();
	}

	IQFileSystem *m_pPreviousFileSystem = nullptr;
	std::vector<std::unique_ptr<ChoreoScene>> m_Scenes;
	CNPCTestFloor m_Floor;
};
} // namespace flexscenetest
