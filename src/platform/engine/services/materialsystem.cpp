/*
 * Finds materials and textures by name, loading each from the game's files at the first search and
 * answering later ones from maps. A null map entry records a name that failed, so the files are
 * not tried again until SetFileSystem changes the file system and drops such entries. Failed
 * searches return the shared error objects, and sets of names keep the warnings from repeating.
 * Render target names take a path of their own, which asks the render context and stores no
 * failures.
 */
#include "engine/services/materialsystem.h"

#include "engine/host/gamefiles.h"
#include "engine/level/resourcename.h"
#include "engine/render/textureimageloader.h"
#include "engine/services/material/hardwareconfig.h"
#include "engine/services/material/materialfile.h"
#include "engine/services/matrender/matrendercontext.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <string_view>

namespace
{
constexpr std::string_view MATERIAL_EXTENSION = ".qmt";
constexpr std::string_view TEXTURE_EXTENSION = ".png";
constexpr const char *MATERIALS_DIRECTORY = "materials/";

CMaterialSystem g_MaterialSystem;

// The name with '\' as '/' and without the extension.
std::string ResourceName(const char *pszName, std::string_view extension)
{
	std::string name = pszName;
	std::replace(name.begin(), name.end(), '\\', '/');
	if (name.size() >= extension.size())
	{
		// The ending is compared without regard to case: "Brick\Wall.QMT" becomes "Brick/Wall".
		// The case of the rest is kept, because ExistingPath tries the name as written first.
		const std::string ending = name.substr(name.size() - extension.size());
		if (Q_stricmp(ending.c_str(), std::string(extension).c_str()) == 0)
			name.resize(name.size() - extension.size());
	}
	return name;
}

// Changes only A to Z, so other bytes of a name pass through whatever the locale.
std::string Lowered(std::string text)
{
	std::transform(text.begin(), text.end(), text.begin(),
				   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
	return text;
}

// Whether FindTexture takes the name as a render target's.
bool NamesRenderTarget(const std::string &name, const char *pszTextureGroup)
{
	const size_t nPrefix = std::string_view(RENDER_TARGET_PREFIX).size();
	return (pszTextureGroup && Q_stricmp(pszTextureGroup, RENDER_TARGET_TEXTURE_GROUP) == 0) ||
		   Q_strnicmp(name.c_str(), RENDER_TARGET_PREFIX, static_cast<int>(nPrefix)) == 0;
}

// The file of the name under materials/: as written, else in lower case (names
// are found without regard to case; the sample game's files are lower case).
// Empty when neither exists.
std::string ExistingPath(IQFileSystem *pFileSystem, const std::string &name, std::string_view extension)
{
	// A name that StaysInsideDirectory refuses counts as one without a file, before a path is
	// built from it.
	if (!pFileSystem || !StaysInsideDirectory(name, false))
		return "";
	for (const std::string &candidate : {name, Lowered(name)})
	{
		const std::string path = MATERIALS_DIRECTORY + candidate + std::string(extension);
		if (pFileSystem->FileExists(path.c_str(), GAME_FILES_PATH_ID))
			return path;
	}
	return "";
}
} // namespace

PUBLISH_INTERFACE_OBJECT(CMaterialSystem, IQMaterialSystem, QMATERIALSYSTEM_INTERFACE_VERSION, g_MaterialSystem);

CMaterialSystem &MaterialSystem()
{
	return g_MaterialSystem;
}

// The error material receives *this while m_Materials and the warning sets, declared after it, are
// not yet built, so its constructor must not search for materials here.
CMaterialSystem::CMaterialSystem(bool bDrawsNothing)
	: m_bDrawsNothing(bDrawsNothing),
	  m_pErrorTexture(std::make_unique<CTexture>(ERROR_MATERIAL_NAME, CTexture::CheckerboardImage(), true)),
	  m_pErrorMaterial(std::make_unique<CMaterial>(ERROR_MATERIAL_NAME, "", true, *this))
{
}

CMaterialSystem::~CMaterialSystem() = default;

void CMaterialSystem::SetClientFactory(InterfaceFactory factory)
{
	// Setting the same factory again leaves the live proxies alone.
	if (factory != m_ClientFactory)
		ReleaseProxies();
	m_ClientFactory = factory;
}

void CMaterialSystem::ReleaseProxies()
{
	for (auto &entry : m_Materials)
	{
		if (entry.second)
			entry.second->Proxies().Release();
	}
}

void CMaterialSystem::SetFileSystem(IQFileSystem *pFileSystem)
{
	// The stub calls this before each of its searches. Without this return every search would
	// forget the failures, look for the files again and repeat the warnings.
	if (pFileSystem == m_pFileSystem)
		return;
	m_pFileSystem = pFileSystem;
	// Only failures are dropped. Loaded materials and textures stay, though they came from the
	// file system before, because callers hold plain pointers to them.
	std::erase_if(m_Materials, [](const auto &entry) { return !entry.second; });
	std::erase_if(m_Textures, [](const auto &entry) { return !entry.second; });
	m_WarnedMaterials.clear();
	m_UnreadMaterials.clear();
	m_WarnedTextures.clear();
}

IQMaterial *CMaterialSystem::FindMaterial(const char *pszName, const char *pszTextureGroup, bool bComplain)
{
	if (!pszName || !pszName[0])
		return ErrorMaterial();
	const std::string name = ResourceName(pszName, MATERIAL_EXTENSION);
	auto found = m_Materials.find(name);
	if (found == m_Materials.end())
	{
		std::unique_ptr<CMaterial> pMaterial;
		const std::string path = ExistingPath(m_pFileSystem, name, MATERIAL_EXTENSION);
		if (!path.empty())
		{
			pMaterial = LoadMaterial(name, path, pszTextureGroup);
			// A file that does not read is warned about as it is read.
			if (!pMaterial)
			{
				// Entering the name here keeps the "not found" warning below from following the
				// one LoadMaterial gave. The second set is what HasUnreadableFile looks in.
				m_WarnedMaterials.insert(name);
				m_UnreadMaterials.insert(name);
			}
		}
		// Stored even when null, so the next search stops at the map. The texture group counts
		// only at this first load: a later search with another group gets the same material.
		found = m_Materials.emplace(name, std::move(pMaterial)).first;
	}
	if (found->second)
		return found->second.get();
	// bComplain is tested first, so a quiet search does not use up the name's one warning; insert
	// reports true only for a name not yet in the set.
	if (bComplain && m_WarnedMaterials.insert(name).second)
		Warning("Material %s not found; using the error material\n", name.c_str());
	return ErrorMaterial();
}

bool CMaterialSystem::HasUnreadableFile(const char *pszName) const
{
	// Answers from earlier searches only: a name not yet searched for gives false, whatever its
	// file holds.
	return pszName && pszName[0] && m_UnreadMaterials.count(ResourceName(pszName, MATERIAL_EXTENSION)) != 0;
}

std::unique_ptr<CMaterial> CMaterialSystem::LoadMaterial(const std::string &name, const std::string &path,
														  const char *pszTextureGroup)
{
	std::string text, reason;
	if (!ReadGameFile(m_pFileSystem, path, text, reason))
	{
		Warning("Material %s: %s %s; using the error material\n", name.c_str(), path.c_str(), reason.c_str());
		return nullptr;
	}
	CMaterialFileReader reader;
	MaterialFileNode_t root;
	int nLine = 0;
	auto pMaterial = std::make_unique<CMaterial>(name, pszTextureGroup ? pszTextureGroup : "", false, *this);
	// Both stages end in the one warning below: a text that does not parse takes its line and
	// reason from the reader, while a parsed one that Load rejects has them filled in by Load.
	if (!reader.Read(text, root))
	{
		nLine = reader.ErrorLine();
		reason = reader.Error();
	}
	else if (pMaterial->Load(root, nLine, reason))
		return pMaterial;
	Warning("Material %s: %s:%d: %s; using the error material\n", name.c_str(), path.c_str(), nLine, reason.c_str());
	return nullptr;
}

IQTexture *CMaterialSystem::FindTexture(const char *pszName, const char *pszTextureGroup, bool bComplain)
{
	if (!pszName || !pszName[0])
		return ErrorTexture();
	const std::string name = ResourceName(pszName, TEXTURE_EXTENSION);
	// Targets branch off before m_Textures is consulted, so a target that does not exist yet is
	// not recorded there as a lasting failure.
	if (NamesRenderTarget(name, pszTextureGroup))
		return FindTargetTexture(name, bComplain);
	auto found = m_Textures.find(name);
	if (found == m_Textures.end())
	{
		std::unique_ptr<CTexture> pTexture;
		const std::string path = ExistingPath(m_pFileSystem, name, TEXTURE_EXTENSION);
		auto pImage = std::make_shared<CTextureImage>();
		std::string reason;
		// On success the image moves into the texture; on failure the reason goes into the warning
		// and pTexture stays null, which the map then keeps.
		if (!path.empty() && LoadTextureImage(m_pFileSystem, path, *pImage, reason))
			pTexture = std::make_unique<CTexture>(name, std::move(pImage), false);
		else if (!path.empty())
		{
			Warning("Texture %s: %s %s; using the error texture\n", name.c_str(), path.c_str(), reason.c_str());
			m_WarnedTextures.insert(name);
		}
		found = m_Textures.emplace(name, std::move(pTexture)).first;
	}
	if (found->second)
		return found->second.get();
	if (bComplain && m_WarnedTextures.insert(name).second)
		Warning("Texture %s not found; using the error texture\n", name.c_str());
	return ErrorTexture();
}

IQTexture *CMaterialSystem::FindTargetTexture(const std::string &name, bool bComplain)
{
	// A texture made earlier is returned even if its target has since gone; its size then reads 0
	// x 0.
	auto found = m_TargetTextures.find(name);
	if (found != m_TargetTextures.end())
		return found->second.get();
	// A target the render context does not have yet may be made later: its
	// name is not taken for one without a target.
	int nWidth = 0, nHeight = 0;
	IQMatRenderContext &targets = *GetRenderContext();
	if (!targets.FindRenderTarget(name.c_str(), nWidth, nHeight))
	{
		if (bComplain && m_WarnedTextures.insert(name).second)
			Warning("Texture %s: no render target of that name; using the error texture\n", name.c_str());
		return ErrorTexture();
	}
	// The size just found is not passed on, since the texture asks the context for it at each
	// query.
	return m_TargetTextures.emplace(name, std::make_unique<CTexture>(name, targets)).first->second.get();
}

IQMatRenderContext *CMaterialSystem::GetRenderContext()
{
	return &CMatRenderContext::Get();
}

void *CMaterialSystem::QueryInterface(const char *pszVersion)
{
	if (pszVersion && std::string_view(pszVersion) == MATERIALSYSTEM_HARDWARECONFIG_INTERFACE_VERSION)
		return &HardwareConfig();
	return nullptr;
}
