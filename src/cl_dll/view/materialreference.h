// CMaterialReference: one material of the client's material system kept
// across frames, with the one reference the holder owns on it. Every way of
// storing a material adds a reference and Shutdown drops it; the holder does
// nothing when it is destroyed, so owners shut it down when they let go. An
// Init over a held material keeps the earlier reference: shut down first.
#pragma once

class IQMaterial;

class CMaterialReference
{
public:
	// Holds none without a name; otherwise as Init(pszName, pszTextureGroup).
	explicit CMaterialReference(const char *pszName = nullptr, const char *pszTextureGroup = nullptr);
	CMaterialReference(const CMaterialReference &) = delete;
	CMaterialReference &operator=(const CMaterialReference &) = delete;

	// The material of the name in the texture group, a missing one warned of
	// by the material system (which then gives its error material); none
	// while the client has no material system.
	void Init(const char *pszName, const char *pszTextureGroup);
	void Init(IQMaterial *pMaterial);
	void Init(const CMaterialReference &other);
	// Drops the reference and holds none; nothing when none is held.
	void Shutdown();

	bool IsValid() const { return m_pMaterial != nullptr; }
	operator IQMaterial *() const { return m_pMaterial; }
	IQMaterial *operator->() const { return m_pMaterial; }

private:
	IQMaterial *m_pMaterial = nullptr;
};
