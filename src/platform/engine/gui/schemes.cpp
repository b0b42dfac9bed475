/*
 * Keeps the loaded schemes and answers handle lookups, image textures and proportional scaling for
 * them. A load checks the tag, reads the file into a key tree and hands that tree to a new
 * CScheme, while a reload hands a fresh tree to the same object. The surface and panel service are
 * looked up at first need and then kept, whereas the game file system is asked for anew at each
 * use. Failed images and a failed default file are remembered, so that repeated calls do not read
 * and warn again.
 */
#include "engine/gui/schemes.h"

#include "engine/gui/guifiles.h"
#include "engine/gui/guiservices.h"
#include "engine/gui/scheme.h"
#include "engine/gui/schemefile.h"
#include "engine/host/gamefiles.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguisurface.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace schememanagerhost
{
CSchemeManager g_HostSchemeManager;

// Scheme files are small; a larger one is not read.
constexpr int64_t MAX_SCHEME_FILE_BYTES = int64_t{4} << 20;
// Image names as the game directory's "materials/" tree holds them.
constexpr size_t MAX_IMAGE_NAME = 255;

int ClampToInt(int64_t nValue)
{
	return static_cast<int>(std::clamp<int64_t>(nValue, INT_MIN, INT_MAX));
}
} // namespace schememanagerhost

PUBLISH_INTERFACE_OBJECT(CSchemeManager, IQGuiSchemeManager, QGUI_SCHEME_INTERFACE_VERSION,
						 schememanagerhost::g_HostSchemeManager);

IQGuiSchemeManager &GuiSchemes()
{
	return schememanagerhost::g_HostSchemeManager;
}

CSchemeManager::CSchemeManager() : m_bFindServices(true), m_pSurface(nullptr), m_pPanels(nullptr)
{
}

// With the lookup flag off, a null service given here stays null for the manager's whole life.
CSchemeManager::CSchemeManager(IQGuiSurface *pSurface, IQGuiPanel *pPanels)
	: m_bFindServices(false), m_pSurface(pSurface), m_pPanels(pPanels)
{
}

// Defined here because destroying the unique_ptrs needs the complete CScheme, which the header
// only declares.
CSchemeManager::~CSchemeManager() = default;

IQGuiSurface *CSchemeManager::Surface()
{
	// A lookup that gives null is not remembered as a failure, so the next call asks the factory
	// again.
	if (!m_pSurface && m_bFindServices)
		m_pSurface = static_cast<IQGuiSurface *>(GetOwnFactory()(QGUI_SURFACE_INTERFACE_VERSION, nullptr));
	return m_pSurface;
}

IQGuiPanel *CSchemeManager::Panels()
{
	if (!m_pPanels && m_bFindServices)
		m_pPanels = static_cast<IQGuiPanel *>(GetOwnFactory()(QGUI_PANEL_INTERFACE_VERSION, nullptr));
	return m_pPanels;
}

bool CSchemeManager::ReadSchemeFile(const std::string &fileName, SchemeFileKey_t &root)
{
	std::string text, reason;
	if (!ReadGameFile(GuiFileSystem(), fileName, text, reason))
	{
		Warning("Scheme %s: %s\n", fileName.c_str(), reason.empty() ? "no game file system" : reason.c_str());
		return false;
	}
	// The limit is 4 << 20 = 4,194,304 bytes; a text of exactly that size is still parsed.
	if (static_cast<int64_t>(text.size()) > schememanagerhost::MAX_SCHEME_FILE_BYTES)
	{
		Warning("Scheme %s: larger than %lld bytes; not read\n", fileName.c_str(),
				static_cast<long long>(schememanagerhost::MAX_SCHEME_FILE_BYTES));
		return false;
	}
	CSchemeFileReader reader;
	if (!reader.Read(text, root))
		Warning("%s:%d: %s; the rest of the file is left out\n", fileName.c_str(), reader.ErrorLine(),
				reader.Error().c_str());
	return true;
}

HScheme CSchemeManager::LoadSchemeFromFile(const char *pszFileName, const char *pszTag)
{
	if (!pszFileName || !pszTag || !*pszFileName || !*pszTag)
		return 0;
	// The tag alone decides: a known tag gives its first handle back, even when the file name
	// differs.
	if (HScheme existing = GetScheme(pszTag))
		return existing;
	SchemeFileKey_t root;
	if (!ReadSchemeFile(pszFileName, root))
		return 0;
	m_Schemes.push_back(std::make_unique<CScheme>(*this, pszTag, pszFileName));
	m_Schemes.back()->Load(root);
	// The size after the push is the handle, so the first scheme gets 1 and 0 is left to mean
	// none.
	return static_cast<HScheme>(m_Schemes.size());
}

void CSchemeManager::ReloadSchemes()
{
	for (const std::unique_ptr<CScheme> &pScheme : m_Schemes)
	{
		// A new tree for each scheme keeps one file's keys out of the next.
		SchemeFileKey_t root;
		// A file gone since keeps the scheme as it was.
		if (ReadSchemeFile(pScheme->FileName(), root))
			pScheme->Load(root);
	}
}

HScheme CSchemeManager::GetDefaultScheme()
{
	if (HScheme scheme = GetScheme(DEFAULT_SCHEME_TAG))
		return scheme;
	// A default file that could not be read is tried again only on another file system.
	if (!m_bDefaultUnread || m_pDefaultUnreadFiles != GuiFileSystem())
	{
		const HScheme scheme = LoadSchemeFromFile(DEFAULT_SCHEME_FILE, DEFAULT_SCHEME_TAG);
		m_bDefaultUnread = scheme == 0;
		m_pDefaultUnreadFiles = GuiFileSystem();
		if (scheme)
			return scheme;
	}
	// Without the default scheme the first one loaded stands in for it.
	return m_Schemes.empty() ? 0 : 1;
}

HScheme CSchemeManager::GetScheme(const char *pszTag)
{
	for (size_t i = 0; pszTag && i < m_Schemes.size(); ++i)
	{
		if (Q_stricmp(m_Schemes[i]->GetSchemeName(), pszTag) == 0)
			return static_cast<HScheme>(i + 1);
	}
	return 0;
}

IQGuiScheme *CSchemeManager::GetIScheme(HScheme scheme)
{
	// Handles run from 1 to size(), so handle 3 is index 2.
	if (scheme == 0 || scheme > m_Schemes.size())
		return nullptr;
	return m_Schemes[scheme - 1].get();
}

HTextureId CSchemeManager::GetImageTexture(const char *pszImageName, bool bHardwareFiltered)
{
	if (!pszImageName || !*pszImageName || std::strlen(pszImageName) > schememanagerhost::MAX_IMAGE_NAME)
		return NO_TEXTURE_ID;
	auto it = m_ImageTextures.find(pszImageName);
	// A hit also returns a remembered NO_TEXTURE_ID, and the filtering asked for by the first call
	// stays in force.
	if (it != m_ImageTextures.end())
		return it->second;
	// The entry exists before the file is looked for, so a missing image is warned about once. The
	// reference stays good because map nodes do not move.
	HTextureId &id = m_ImageTextures[pszImageName];
	id = NO_TEXTURE_ID;
	IQGuiSurface *pSurface = Surface();
	IQFileSystem *pFileSystem = GuiFileSystem();
	if (!pSurface || !pFileSystem)
		return id;
	std::string path = std::string("materials/") + pszImageName;
	const size_t nSlash = path.find_last_of('/');
	// The search starts at the last slash, so a dot in a directory does not count: "ui.v2/logo"
	// becomes "materials/ui.v2/logo.png", while "logo.tga" keeps its ending.
	if (path.find('.', nSlash) == std::string::npos)
		path += ".png";
	if (!pFileSystem->FileExists(path.c_str(), GAME_FILES_PATH_ID))
	{
		Warning("Scheme image \"%s\": no %s in the game directory\n", pszImageName, path.c_str());
		return id;
	}
	id = pSurface->GetTextureIdByFile(path.c_str());
	if (id != NO_TEXTURE_ID)
		return id;
	id = pSurface->NewTextureId(false);
	if (id != NO_TEXTURE_ID)
		pSurface->SetTextureFile(id, path.c_str(), bHardwareFiltered, false);
	return id;
}

bool CSchemeManager::ProportionalHeights(int &nScreenTall, int &nBaseTall)
{
	IQGuiSurface *pSurface = Surface();
	if (!pSurface)
		return false;
	int nScreenWide = 0, nBaseWide = 0;
	nScreenTall = nBaseTall = 0;
	pSurface->GetScreenSize(nScreenWide, nScreenTall);
	pSurface->GetProportionalBase(nBaseWide, nBaseTall);
	// Also keeps both scaling methods from dividing by zero.
	return nScreenTall > 0 && nBaseTall > 0;
}

int CSchemeManager::ScaleProportional(int nBaseUnits)
{
	int nScreenTall = 0, nBaseTall = 0;
	if (!ProportionalHeights(nScreenTall, nBaseTall))
		return nBaseUnits;
	// Multiplied in 64 bits before dividing, so the product cannot overflow. With base 480 and
	// screen 1080, 10 units give 10800 / 480 = 22, the half cut off.
	return schememanagerhost::ClampToInt(static_cast<int64_t>(nBaseUnits) * nScreenTall / nBaseTall);
}

int CSchemeManager::UnscaleProportional(int nPixels)
{
	int nScreenTall = 0, nBaseTall = 0;
	if (!ProportionalHeights(nScreenTall, nBaseTall))
		return nPixels;
	// Cuts toward zero too, so a round trip can lose a unit: 22 pixels at 1080 give 10560 / 1080 =
	// 9, not 10.
	return schememanagerhost::ClampToInt(static_cast<int64_t>(nPixels) * nBaseTall / nScreenTall);
}
