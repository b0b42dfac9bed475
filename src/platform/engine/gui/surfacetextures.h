// CSurfaceTextures: the UI surface's texture ids. An id holds a picture: read
// from a PNG file of the game directory (".png" added to a name without it;
// through the file system, which keeps the name inside that directory) or
// given as RGBA bytes. Files are read once: ids of one file share its
// picture unless a reload is asked. A file that cannot be read leaves its id
// with one white texel, said in one warning naming the file and why.
#pragma once

#include "engine/render/textureimage.h"
#include "interfaces/qguihandles.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class IQFileSystem;

class CSurfaceTextures
{
public:
	// Ids beyond this many are not made (NewId answers NO_TEXTURE_ID, one warning).
	static constexpr size_t MAX_TEXTURES = 4096;

	HTextureId NewId();
	// Reads the file into the id (nothing for an unknown id).
	void SetFile(HTextureId id, const char *pszFileName, IQFileSystem *pFileSystem, bool bForceReload);
	// Copies wide x tall texels of four bytes, rows from the top; a size out
	// of range or no bytes leave the id as it was (one warning).
	void SetPixels(HTextureId id, const unsigned char *pRGBA, int wide, int tall);
	// The first id holding the file; NO_TEXTURE_ID for none.
	HTextureId IdByFile(const char *pszFileName) const;
	// The file the id was given ("" for none); false for an unknown id.
	bool File(HTextureId id, std::string &file) const;
	// 0, 0 for an unknown id or one without a picture.
	void Size(HTextureId id, int &wide, int &tall) const;
	// Null for an unknown id or one without a picture.
	std::shared_ptr<const CTextureImage> Image(HTextureId id) const;

private:
	struct SurfaceTexture_t
	{
		std::string m_strFile;
		std::shared_ptr<const CTextureImage> m_pImage;
	};

	SurfaceTexture_t *Texture(HTextureId id);
	const SurfaceTexture_t *Texture(HTextureId id) const;

	std::vector<SurfaceTexture_t> m_Textures;
	bool m_bWarnedFull = false;
};

// The file's name as ids keep it: ".png" added when it has no extension ending it.
std::string SurfaceTextureName(const char *pszFileName);
