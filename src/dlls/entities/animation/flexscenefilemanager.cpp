/*
 * Loads expression files on first request and answers later requests from memory. A lookup tries
 * the loaded names, then the refused ones, and only then the file system. Before an image is
 * handed out, the asking actor gets its controller map for it, so local controller numbers can be
 * translated at once. The static setting queries work on an image alone.
 */
#include "dlls/entities/animation/flexscenefilemanager.h"

#include "dlls/entities/animation/baseflex.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "game_shared/animation/expressionfileloading.h"
#include "game_shared/studio/expressionfile.h"

#include <cstring>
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
	// Without an actor no controller map is built; that waits until an actor asks for the file. A
	// file that fails to load does not stop the others.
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
		// Only refused contents are remembered. After any other failure the next request tries the
		// file again.
		if (bRefused)
			m_Refused.emplace_back(pszName);
		return nullptr;
	}
	// Growing the vector may move its entries, but each image stays at its heap address, so
	// pointers handed out earlier hold until Shutdown.
	ExpressionFileEntry &entry = m_Files.emplace_back();
	std::strncpy(entry.m_szName, pszName, ExpressionFileEntry::NAME_SIZE - 1);
	entry.m_szName[ExpressionFileEntry::NAME_SIZE - 1] = 0;
	entry.m_pImage = std::move(pImage);
	EnsureControllerMap(pActor, entry.m_pImage.get());
	return entry.m_pImage.get();
}

std::unique_ptr<unsigned char[]> CFlexSceneFileManager::LoadImage(const char *pszName, bool &bRefused)
{
	const std::string path = UTIL_VarArgs("expressions/%s.qfe", pszName);
	return LoadExpressionFileImage(g_pFileSystem, path.c_str(), bRefused);
}

ExpressionSetting *CFlexSceneFileManager::FileSetting(void *pFile, int setting)
{
	return pFile ? CExpressionFileView(pFile).Setting(setting) : nullptr;
}

int CFlexSceneFileManager::SettingWeightCount(void *pFile, int setting)
{
	const ExpressionSetting *pSetting = FileSetting(pFile, setting);
	// A group's m_nCount counts entries, not weights, so a group must not answer with it.
	return pSetting && !pSetting->IsGroup() ? pSetting->m_nCount : -1;
}

bool CFlexSceneFileManager::SettingWeight(void *pFile, int setting, int weight, int &controller, float &value)
{
	return pFile && CExpressionFileView(pFile).SettingWeight(setting, weight, controller, value);
}
