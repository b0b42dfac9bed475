// CSchemeManager: the host's "QGUI_Scheme010". Schemes are scheme files of the
// game directory, each loaded once under its tag and kept until the host ends
// (the n-th loaded has handle n + 1); reloading reads each file again into the
// same scheme, so that the handles, fonts and borders given out stay valid.
// Fonts, textures and border lines go through the surface, panel sizes come
// from the panel service: the host's own manager finds both through the
// engine's factory when it first needs them, and every manager reads its files
// through the UI's game file system.
#pragma once

#include "engine/gui/schemefile.h"
#include "interfaces/iqguischeme.h"
#include "qstdlib/caseinsensitiveless.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CScheme;
class IQFileSystem;
class IQGuiPanel;
class IQGuiSurface;

class CSchemeManager final : public IQGuiSchemeManager
{
public:
	// The file every UI falls back on, and its tag.
	static constexpr const char *DEFAULT_SCHEME_FILE = "resource/ClientScheme.res";
	static constexpr const char *DEFAULT_SCHEME_TAG = "ClientScheme";

	// The host's manager, on the engine's surface and panel service.
	CSchemeManager();
	// A manager on these services; without a surface it makes no fonts or
	// textures and scales nothing, without a panel service borders paint by rectangle only.
	CSchemeManager(IQGuiSurface *pSurface, IQGuiPanel *pPanels);
	~CSchemeManager();

	HScheme LoadSchemeFromFile(const char *pszFileName, const char *pszTag) override;
	void ReloadSchemes() override;
	HScheme GetDefaultScheme() override;
	HScheme GetScheme(const char *pszTag) override;
	IQGuiScheme *GetIScheme(HScheme scheme) override;
	HTextureId GetImageTexture(const char *pszImageName, bool bHardwareFiltered) override;
	int ScaleProportional(int nBaseUnits) override;
	int UnscaleProportional(int nPixels) override;

	// Null while the engine has none.
	IQGuiSurface *Surface();
	IQGuiPanel *Panels();

private:
	// The scheme file's tree; false, with one warning, when it cannot be read
	// (a file that reads only in part gives that part and a warning too).
	bool ReadSchemeFile(const std::string &fileName, SchemeFileKey_t &root);
	// The screen's height and the height proportional coordinates are given
	// in; false when there is no screen to scale to.
	bool ProportionalHeights(int &nScreenTall, int &nBaseTall);

	// Whether the services are looked up through the engine's factory.
	bool m_bFindServices;
	IQGuiSurface *m_pSurface;
	IQGuiPanel *m_pPanels;
	std::vector<std::unique_ptr<CScheme>> m_Schemes;
	// Whether the default scheme's file could not be read, and on which file system.
	bool m_bDefaultUnread = false;
	IQFileSystem *m_pDefaultUnreadFiles = nullptr;
	// Image names to texture ids, NO_TEXTURE_ID for an image that cannot be read.
	std::map<std::string, HTextureId, CaseInsensitiveLess> m_ImageTextures;
};
