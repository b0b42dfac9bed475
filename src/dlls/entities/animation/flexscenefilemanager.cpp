#include "dlls/entities/animation/flexscenefilemanager.h"

#include "dlls/entities/animation/baseflex.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "game_shared/studio/expressionfile.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"

#include <climits>
#include <cstring>
#include <new>
#include <strings.h>

namespace
{
// The files every game loads at start-up, in this order.
constexpr const char *PRELOADED_EXPRESSION_FILES[] = {"phonemes", "phonemes_weak", "phonemes_strong", "random",
													   "randomAlert"};

CFlexSceneFileManager g_FlexSceneFileManager;
} // namespace

CFlexSceneFileManager &FlexSceneFileManager()
{
	return g_FlexSceneFileManager;
}

CFlexSceneFileManager::~CFlexSceneFileManager() = default;

bool CFlexSceneFileManager::Init()
{
	for (const char *pszName : PRELOADED_EXPRESSION_FILES)
		FindSceneFile(nullptr, pszName);
	return true;
}

void CFlexSceneFileManager::Shutdown()
{
	while (!m_Files.empty())
		m_Files.erase(m_Files.begin());
	m_Refused.clear();
}

void *CFlexSceneFileManager::FindSceneFile(CBaseFlex *pActor, const char *pszName)
{
	if (!pszName)
		return nullptr;
	for (ExpressionFileEntry &entry : m_Files)
	{
		if (strcasecmp(entry.m_szName, pszName) == 0)
		{
			EnsureControllerMap(pActor, entry.m_pImage.get());
			return entry.m_pImage.get();
		}
	}
	for (const std::string &refused : m_Refused)
	{
		if (strcasecmp(refused.c_str(), pszName) == 0)
			return nullptr;
	}
	bool bRefused = false;
	std::unique_ptr<unsigned char[]> pImage = LoadImage(pszName, bRefused);
	if (!pImage)
	{
		if (bRefused)
			m_Refused.emplace_back(pszName);
		return nullptr;
	}
	ExpressionFileEntry &entry = m_Files.emplace_back();
	std::strncpy(entry.m_szName, pszName, ExpressionFileEntry::NAME_SIZE - 1);
	entry.m_szName[ExpressionFileEntry::NAME_SIZE - 1] = 0;
	entry.m_pImage = std::move(pImage);
	EnsureControllerMap(pActor, entry.m_pImage.get());
	return entry.m_pImage.get();
}

std::unique_ptr<unsigned char[]> CFlexSceneFileManager::LoadImage(const char *pszName, bool &bRefused)
{
	bRefused = false;
	if (!g_pFileSystem)
		return nullptr;
	const std::string path = UTIL_VarArgs("expressions/%s.qfe", pszName);
	FileHandle_t file = g_pFileSystem->Open(path.c_str(), "rb", nullptr);
	if (file == FILESYSTEM_INVALID_HANDLE)
		return nullptr;
	const int64_t size = g_pFileSystem->Size(file);
	std::unique_ptr<unsigned char[]> pImage;
	if (size >= 0 && size < INT_MAX)
		pImage.reset(new (std::nothrow) unsigned char[static_cast<size_t>(size)]);
	const int nRead = pImage ? g_pFileSystem->Read(pImage.get(), static_cast<int>(size), file) : 0;
	g_pFileSystem->Close(file);
	std::string reason = "it could not be read whole";
	if (pImage && nRead == size && ValidateExpressionFile(pImage.get(), static_cast<size_t>(size), reason))
		return pImage;
	Warning("Expression file %s refused: %s\n", path.c_str(), reason.c_str());
	bRefused = true;
	return nullptr;
}

ExpressionSetting *CFlexSceneFileManager::FileSetting(void *pFile, int setting)
{
	return pFile ? CExpressionFileView(pFile).Setting(setting) : nullptr;
}

int CFlexSceneFileManager::SettingWeightCount(void *pFile, int setting)
{
	const ExpressionSetting *pSetting = FileSetting(pFile, setting);
	return pSetting && !pSetting->IsGroup() ? pSetting->m_nCount : -1;
}

bool CFlexSceneFileManager::SettingWeight(void *pFile, int setting, int weight, int &controller, float &value)
{
	return pFile && CExpressionFileView(pFile).SettingWeight(setting, weight, controller, value);
}
