/*
 * Answers requests for expression files from a cache: a name is looked up among the loaded files,
 * then among the refused ones, and only then read through the file system. A newly loaded file has
 * its controller names entered in the global flex controller table, and the answer pairs the image
 * with those indices. Both pointers belong to the manager and hold until shutdown empties the
 * cache.
 */
#include "cl_dll/animation/flexscenefilemanager.h"

#include "cl_dll/animation/globalflexcontrollers.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "game_shared/animation/expressionfileloading.h"
#include "game_shared/studio/expressionfile.h"

#include <cstdio>
#include <strings.h>

namespace
{
// The longest name an entry keeps.
constexpr size_t MAX_EXPRESSION_FILE_NAME = 127;

CFlexSceneFileManager g_ClientFlexSceneFileManager;
} // namespace

CFlexSceneFileManager &FlexSceneFileManager()
{
	return g_ClientFlexSceneFileManager;
}

CFlexSceneFileManager::~CFlexSceneFileManager() = default;

bool CFlexSceneFileManager::Init()
{
	for (const char *pszName : {"phonemes", "phonemes_weak", "phonemes_strong"})
		FindVisemeFile(pszName);
	return true;
}

void CFlexSceneFileManager::Shutdown()
{
	while (!m_Files.empty())
		m_Files.erase(m_Files.begin());
	m_Refused.clear();
}

VisemeFile_t CFlexSceneFileManager::FindVisemeFile(const char *pszName)
{
	if (!pszName)
		return {};
	// Cutting before the lookups makes the searched name agree with the stored one; two names that
	// share their first 127 characters count as one file.
	const std::string name = std::string(pszName).substr(0, MAX_EXPRESSION_FILE_NAME);
	for (const std::unique_ptr<LoadedFile_t> &pFile : m_Files)
	{
		if (strcasecmp(pFile->m_Name.c_str(), name.c_str()) == 0)
			return {pFile->m_pImage.get(), pFile->m_GlobalIndex.data()};
	}
	for (const std::string &refused : m_Refused)
	{
		if (strcasecmp(refused.c_str(), name.c_str()) == 0)
			return {};
	}
	bool bRefused = false;
	std::unique_ptr<unsigned char[]> pImage = LoadImage(name.c_str(), bRefused);
	if (!pImage)
	{
		if (bRefused)
			m_Refused.push_back(name);
		return {};
	}
	auto pFile = std::make_unique<LoadedFile_t>();
	pFile->m_Name = name;
	pFile->m_pImage = std::move(pImage);
	const CExpressionFileView view(pFile->m_pImage.get());
	for (int i = 0; i < view.ControllerCount(); ++i)
		pFile->m_GlobalIndex.push_back(AddGlobalFlexController(view.ControllerName(i)));
	// Growing the vector moves only the owning pointers, so images and index tables handed out
	// earlier stay where they are.
	m_Files.push_back(std::move(pFile));
	return {m_Files.back()->m_pImage.get(), m_Files.back()->m_GlobalIndex.data()};
}

std::unique_ptr<unsigned char[]> CFlexSceneFileManager::LoadImage(const char *pszName, bool &bRefused)
{
	// The 32 extra bytes cover "expressions/" (12), ".qfe" (4) and the terminator, so the longest
	// name fits uncut.
	char szPath[MAX_EXPRESSION_FILE_NAME + 32];
	std::snprintf(szPath, sizeof(szPath), "expressions/%s.qfe", pszName);
	return LoadExpressionFileImage(g_pFileSystem, szPath, bRefused);
}
