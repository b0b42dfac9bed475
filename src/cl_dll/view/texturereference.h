// CTextureReference: one texture of the client's material system kept across
// frames (a picture or a render target), with the one reference the holder
// owns on it. Storing a texture first drops the one held, then adds a
// reference to the new one; Shutdown drops it. The holder does nothing when it
// is destroyed, so owners shut it down when they let go.
#pragma once

class IQTexture;

class CTextureReference
{
public:
	CTextureReference() = default;
	CTextureReference(const CTextureReference &) = delete;
	CTextureReference &operator=(const CTextureReference &) = delete;

	void Init(IQTexture *pTexture);
	// Makes (or remakes) the render target of the name with the size, size
	// mode, image format and depth mode codes and holds its texture; holds
	// none when the target is refused or the client has no material system.
	void InitRenderTarget(const char *pszName, int nWidth, int nHeight, int nSizeMode, int nImageFormat,
						  int nDepthMode);
	// Drops the reference and holds none: the texture's references left, 0
	// when none was held.
	int Shutdown();

	bool IsValid() const { return m_pTexture != nullptr; }
	operator IQTexture *() const { return m_pTexture; }
	IQTexture *operator->() const { return m_pTexture; }

private:
	IQTexture *m_pTexture = nullptr;
};
