// Expression files: any bytes must be checked without reading outside them,
// and every setting of a file taken as sound must be added to a face (plain
// settings, groups picked afresh and again, the file as its own override)
// without reading outside the image, crashing or hanging; so must the visemes
// of its phoneme map, with the file standing for every phoneme class.
// Input: the bytes of an "expressions/NAME.qfe".
#include "fuzzgame.h"

#include "dlls/entities/animation/baseflex.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "engine/level/hostlevel.h"
#include "engine/services/engineserver.h"
#include "game_shared/studio/expressionfile.h"
#include "game_shared/studio/expressionvisemes.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqmodelinfoserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// A face with the controllers the sample files name, one of them without a range.
constexpr const char *FUZZ_FACE_MODEL =
	"{\n"
	"  \"name\" \"face.mdl\"\n"
	"  \"flexcontroller\" { \"name\" \"right_lid_raiser\" \"type\" \"eyes\" \"min\" \"-1\" \"max\" \"1\" }\n"
	"  \"flexcontroller\" { \"name\" \"left_lid_raiser\" \"type\" \"eyes\" \"min\" \"-1\" \"max\" \"1\" }\n"
	"  \"flexcontroller\" { \"name\" \"right_lid_droop\" \"type\" \"eyes\" \"min\" \"0.5\" \"max\" \"0.5\" }\n"
	"}\n";

SpewRetval_t QuietSpew(SpewType_t, const char *)
{
	return SPEW_CONTINUE;
}

CServerFrameState g_FuzzFlexGlobals;

// Every class file is the input's file, its controllers adding to a few values
// (some to none).
class CFuzzVisemeFiles final : public IVisemeFileSource
{
public:
	static constexpr int VALUES = 4;

	CFuzzVisemeFiles(void *pImage, int controllers) : m_pImage(pImage)
	{
		for (int i = 0; i < controllers; ++i)
			m_ValueIndex.push_back(i % (VALUES + 1) - 1);
	}
	VisemeFile_t FindVisemeFile(const char *) override { return {m_pImage, m_ValueIndex.data()}; }

	float m_Values[VALUES] = {};

private:
	void *m_pImage;
	std::vector<int> m_ValueIndex;
};

// The viseme of every phoneme code of the file's map and one past it, at weak,
// normal and strong emphasis.
void AddFuzzVisemes(void *pImage)
{
	const CExpressionFileView file(pImage);
	CFuzzVisemeFiles files(pImage, file.ControllerCount());
	PhonemeClass_t classes[PHONEME_CLASS_COUNT];
	InitPhonemeClasses(classes);
	const int codes = std::min(file.Header().m_nPhonemeMapCount, 256) + 1;
	for (int code = -1; code < codes; ++code)
	{
		for (float emphasis : {0.2f, 0.5f, 0.8f})
			AddViseme(classes, files, "face", emphasis, code, 0.5f, files.m_Values, CFuzzVisemeFiles::VALUES);
	}
}

CBaseFlex *FuzzFace()
{
	static CFuzzGame s_Game("fuzz_expressionfile");
	static CBaseFlex *s_pFace = nullptr;
	if (s_pFace)
		return s_pFace;
	g_pEngineServer = &EngineServer();
	g_pFrameState = &g_FuzzFlexGlobals;
	std::filesystem::create_directories(s_Game.GameDir() / "models");
	std::ofstream(s_Game.GameDir() / "models" / "face.mdl") << FUZZ_FACE_MODEL;
	HostLevel().SetFileSystem(s_Game.FileSystem());
	g_pModelInfo = static_cast<IQModelInfoServer *>(CreateInterface(QMODELINFOSERVER_INTERFACE_VERSION, nullptr));
	s_pFace = static_cast<CBaseFlex *>(CreateEntityByName("funCBaseFlex"));
	if (!g_pModelInfo || !s_pFace)
		abort();
	CBaseEntity::PrecacheModel("models/face.mdl");
	s_pFace->SetModel("models/face.mdl");
	if (s_pFace->FlexControllerCount() != 3)
		abort();
	return s_pFace;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t size)
{
	SpewOutputFunc(QuietSpew);
	CBaseFlex *pFace = FuzzFace();

	// A copy of exactly the input's size, so that a read past it is caught.
	std::vector<uint8_t> image(pData, pData + size);
	std::string reason;
	if (!ValidateExpressionFile(image.data(), image.size(), reason))
		return 0;
	AddFuzzVisemes(image.data());
	const CExpressionFileView file(image.data());
	pFace->m_ControllerMaps.clear();
	pFace->EnsureControllerMap(image.data());
	for (int i = 0; i < file.SettingCount(); ++i)
	{
		const std::string name = file.Setting(i)->Name();
		pFace->AddFlexSetting(name.c_str(), 1.0f, image.data(), nullptr, true);
		pFace->AddFlexSetting(name.c_str(), 0.5f, image.data(), image.data(), false);
	}
	for (int i = 0; i < pFace->FlexControllerCount(); ++i)
		pFace->SetFlexWeight(i, 0.0f);
	pFace->m_ControllerMaps.clear();
	return 0;
}
