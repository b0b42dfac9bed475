/*
 * Keeps the textures in a vector that only grows, an id being the index of its record. SetFile and
 * SetPixels fill a record that NewId made, and the remaining calls read it. Pictures are held by
 * shared pointers, so giving an id a new one leaves the old alive for whoever still holds it. File
 * names pass through SurfaceTextureName before they are stored or compared, and comparisons ignore
 * case.
 */
#include "engine/gui/surfacetextures.h"

#include "engine/render/textureimageloader.h"
#include "ostrum0/dbg.h"

#include <cstring>
#include <strings.h>

namespace
{
constexpr const char *SURFACE_TEXTURE_EXTENSION = ".png";

std::shared_ptr<const CTextureImage> SurfaceWhiteTexel(const std::string &name)
{
	auto pImage = std::make_shared<CTextureImage>();
	pImage->m_strName = name;
	pImage->m_bClamp = true;
	pImage->m_Levels.push_back({1, 1, {255, 255, 255, 255}});
	return pImage;
}
} // namespace

// "icons/ok" becomes "icons/ok.png", "ok.PNG" stays as it is and "ok.tga" becomes "ok.tga.png". A
// null or empty name gives ".png".
std::string SurfaceTextureName(const char *pszFileName)
{
	std::string name = pszFileName ? pszFileName : "";
	const size_t nExtension = strlen(SURFACE_TEXTURE_EXTENSION);
	// The length test comes first, so the comparison cannot start before the beginning of a short
	// name.
	if (name.size() < nExtension ||
		strcasecmp(name.c_str() + name.size() - nExtension, SURFACE_TEXTURE_EXTENSION) != 0)
		name += SURFACE_TEXTURE_EXTENSION;
	return name;
}

HTextureId CSurfaceTextures::NewId()
{
	// Ids run from 0 to 4095; the flag keeps further requests from repeating the warning.
	if (m_Textures.size() >= MAX_TEXTURES)
	{
		if (!m_bWarnedFull)
			Warning("NewTextureId: all %zu texture ids are made\n", MAX_TEXTURES);
		m_bWarnedFull = true;
		return NO_TEXTURE_ID;
	}
	// Growing the vector may move the records, so a pointer from Texture must not be kept across
	// this call.
	m_Textures.emplace_back();
	return static_cast<HTextureId>(m_Textures.size() - 1);
}

CSurfaceTextures::SurfaceTexture_t *CSurfaceTextures::Texture(HTextureId id)
{
	// The sign is tested before the cast, which would turn a negative id into a huge index.
	return id >= 0 && static_cast<size_t>(id) < m_Textures.size() ? &m_Textures[static_cast<size_t>(id)] : nullptr;
}

const CSurfaceTextures::SurfaceTexture_t *CSurfaceTextures::Texture(HTextureId id) const
{
	return id >= 0 && static_cast<size_t>(id) < m_Textures.size() ? &m_Textures[static_cast<size_t>(id)] : nullptr;
}

void CSurfaceTextures::SetFile(HTextureId id, const char *pszFileName, IQFileSystem *pFileSystem, bool bForceReload)
{
	SurfaceTexture_t *pTexture = Texture(id);
	if (!pTexture || !pszFileName)
		return;
	const std::string name = SurfaceTextureName(pszFileName);
	// Stored before the file is read, so an id whose file fails is still found by that name.
	// Another id given the same file then shares the white texel instead of trying again, unless a
	// reload is forced.
	pTexture->m_strFile = name;
	if (!bForceReload)
	{
		for (const SurfaceTexture_t &other : m_Textures)
		{
			if (&other != pTexture && other.m_pImage && strcasecmp(other.m_strFile.c_str(), name.c_str()) == 0)
			{
				pTexture->m_pImage = other.m_pImage;
				return;
			}
		}
	}
	// A reload fills a new picture for this id alone; other ids of the file keep the one they
	// have.
	auto pImage = std::make_shared<CTextureImage>();
	// This reason stands when there is no file system, since the load is then not attempted.
	std::string reason = "no file system";
	if (!pFileSystem || !LoadTextureImage(pFileSystem, name, *pImage, reason))
	{
		Warning("SetTextureFile: %s: %s; the texture is white\n", name.c_str(), reason.c_str());
		pTexture->m_pImage = SurfaceWhiteTexel(name);
		return;
	}
	pImage->m_bClamp = true;
	pTexture->m_pImage = std::move(pImage);
}

void CSurfaceTextures::SetPixels(HTextureId id, const unsigned char *pRGBA, int wide, int tall)
{
	SurfaceTexture_t *pTexture = Texture(id);
	if (!pTexture)
		return;
	if (!pRGBA || wide < 1 || tall < 1 || wide > MAX_TEXTURE_SIDE || tall > MAX_TEXTURE_SIDE)
	{
		Warning("SetTextureRGBA: texture %d: %d x %d texels refused (1 .. %d a side)\n", id, wide, tall,
				MAX_TEXTURE_SIDE);
		return;
	}
	auto pImage = std::make_shared<CTextureImage>();
	pImage->m_strName = "__qgui_rgba_" + std::to_string(id);
	pImage->m_bClamp = true;
	// Widened before multiplying so that the product is not computed in int. The caller's buffer
	// must hold this many bytes: 16 x 8 texels take 512.
	const size_t nBytes = static_cast<size_t>(wide) * static_cast<size_t>(tall) * 4;
	pImage->m_Levels.push_back({wide, tall, std::vector<uint8_t>(pRGBA, pRGBA + nBytes)});
	AddMipLevels(*pImage);
	// The id no longer stands for its former file, so neither IdByFile nor SetFile's sharing may
	// find it by that name.
	pTexture->m_strFile.clear();
	pTexture->m_pImage = std::move(pImage);
}

HTextureId CSurfaceTextures::IdByFile(const char *pszFileName) const
{
	if (!pszFileName)
		return NO_TEXTURE_ID;
	// The completed name is never empty, so ids without a file cannot match.
	const std::string name = SurfaceTextureName(pszFileName);
	for (size_t i = 0; i < m_Textures.size(); ++i)
		if (strcasecmp(m_Textures[i].m_strFile.c_str(), name.c_str()) == 0)
			return static_cast<HTextureId>(i);
	return NO_TEXTURE_ID;
}

bool CSurfaceTextures::File(HTextureId id, std::string &file) const
{
	const SurfaceTexture_t *pTexture = Texture(id);
	if (!pTexture)
		return false;
	file = pTexture->m_strFile;
	return true;
}

void CSurfaceTextures::Size(HTextureId id, int &wide, int &tall) const
{
	const SurfaceTexture_t *pTexture = Texture(id);
	// Both sizes are written in every case, so the caller need not set them first.
	wide = pTexture && pTexture->m_pImage ? pTexture->m_pImage->Width() : 0;
	tall = pTexture && pTexture->m_pImage ? pTexture->m_pImage->Height() : 0;
}

std::shared_ptr<const CTextureImage> CSurfaceTextures::Image(HTextureId id) const
{
	const SurfaceTexture_t *pTexture = Texture(id);
	return pTexture ? pTexture->m_pImage : nullptr;
}
