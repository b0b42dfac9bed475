// A client frame drawn through the engine's real material system and render
// view, in a box room with a local player: the materials a test writes are
// read from a game directory of its own, and each frame is recorded as draw
// lists.
#pragma once

#include "cl_dll/simulation/clientsimfixture.h"
#include "platform/engine/level/boxroomlevel.h"
#include "support/tempgamefilesystem.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/view/viewrender.h"
#include "engine/level/hostlevel.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/services/materialsystem.h"
#include "engine/services/matrender/matrendercontext.h"
#include "interfaces/imaterialsystemhardwareconfig.h"
#include "interfaces/iqenginerenderview.h"
#include "ostrum1/interface/interface.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace viewframetest
{
constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;

class ViewMaterialFrameTest : public clientsimtest::ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		MakeWorld();
		HostLevel().SetLevel(boxroom::BoxRoomLevel());
		WriteMaterials();
		m_Materials.SetFileSystem(m_FileSystem.Get());
		m_pSavedMaterialSystem = g_pMaterialSystem;
		m_pSavedRenderView = g_pRenderView;
		m_pSavedHardwareConfig = g_pMaterialSystemHardwareConfig;
		g_pMaterialSystem = &m_Materials;
		g_pRenderView =
			static_cast<IQEngineRenderView *>(CreateInterface(QENGINERENDERVIEW_INTERFACE_VERSION, nullptr));
		ASSERT_NE(g_pRenderView, nullptr);
		g_pMaterialSystemHardwareConfig = static_cast<IMaterialSystemHardwareConfig *>(
			m_Materials.QueryInterface(MATERIALSYSTEM_HARDWARECONFIG_INTERFACE_VERSION));
		ASSERT_NE(g_pMaterialSystemHardwareConfig, nullptr);
		CMatRenderContext::Get().RestoreDevice();
		CMatRenderContext::Get().SetScreenSize(kFrameWidth, kFrameHeight);
		m_EngineClient.m_nScreenWidth = kFrameWidth;
		m_EngineClient.m_nScreenHeight = kFrameHeight;
		// The bloom targets, a quarter of the screen.
		ViewRender().Init();
		ViewRender().LevelInit();
		CDrawListRecorder::Get().Clear();
	}
	void TearDown() override
	{
		ViewRender().LevelInit();
		// Nothing of this test's material system is held past it.
		ViewRender().Shutdown();
		CDrawListRecorder::Get().Clear();
		CMatRenderContext::Get().RestoreDevice();
		g_pMaterialSystem = m_pSavedMaterialSystem;
		g_pRenderView = m_pSavedRenderView;
		g_pMaterialSystemHardwareConfig = m_pSavedHardwareConfig;
		HostLevel().SetLevel(nullptr);
		ClientSimTest::TearDown();
	}
	// The test's own materials, written before the material system reads any.
	virtual void WriteMaterials() {}

	void WriteMaterial(const std::string &name, const std::string &body) const
	{
		const std::filesystem::path path = m_FileSystem.GameDir() / "materials" / (name + ".qmt");
		std::filesystem::create_directories(path.parent_path());
		std::ofstream(path) << "\"UnlitGeneric\"\n{\n" << body << "\n}\n";
	}
	C_BasePlayer *Player()
	{
		C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
		if (!pPlayer)
			pPlayer = MakeLocalPlayer();
		pPlayer->SetLocalOrigin(Vector(0.0f, 0.0f, 0.0f));
		pPlayer->SetViewOffset(Vector(0.0f, 0.0f, 64.0f));
		return pPlayer;
	}
	// One client frame, recorded; null when nothing was.
	const DrawFrame_t *RecordFrame()
	{
		CDrawListRecorder &recorder = CDrawListRecorder::Get();
		recorder.BeginFrame(++m_nTick, kFrameWidth, kFrameHeight);
		ViewRender().OnRenderStart();
		ViewRender().Render(vrect_t{0, 0, kFrameWidth, kFrameHeight});
		recorder.EndFrame();
		return recorder.Newest();
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	CMaterialSystem m_Materials;
	IQMaterialSystem *m_pSavedMaterialSystem = nullptr;
	IQEngineRenderView *m_pSavedRenderView = nullptr;
	IMaterialSystemHardwareConfig *m_pSavedHardwareConfig = nullptr;
	int m_nTick = 0;
};
} // namespace viewframetest
