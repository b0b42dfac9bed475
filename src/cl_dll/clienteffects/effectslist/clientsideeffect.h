// CClientSideEffect: one self-drawing entry of the client's effects list (a
// line, a quad, a cube, a tracer streak). The list draws it once a frame until
// it reports that it is no longer active, then destroys and deletes it.
#pragma once

class CClientSideEffect
{
public:
	// The name is kept, not copied: a string of static lifetime.
	explicit CClientSideEffect(const char *pszDebugName);
	virtual ~CClientSideEffect() = default;
	CClientSideEffect(const CClientSideEffect &) = delete;
	CClientSideEffect &operator=(const CClientSideEffect &) = delete;

	// Draws the effect for the frame (seconds since the last frame).
	virtual void Draw(double frametime) = 0;
	virtual const char *GetName();
	virtual bool IsActive();
	// Marks the effect finished; the kinds also let go of their material.
	virtual void Destroy();

protected:
	const char *m_pszDebugName;
	bool m_bLive = true;
};
