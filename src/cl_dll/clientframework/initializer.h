// The client's initializer list: objects registered at library load as
// {target, create, free}, created together at start-up and freed together at
// shutdown. A creation that fails undoes every creation of the call.
#pragma once

class CInitializer
{
public:
	using CreateFn = void *(*)();
	using FreeFn = void (*)(void *);

	// Prepends the entry to the list; pTarget may be null for an object nobody keeps.
	CInitializer(void **pTarget, CreateFn create, FreeFn free);
	~CInitializer();
	CInitializer(const CInitializer &) = delete;
	CInitializer &operator=(const CInitializer &) = delete;

	// Creates every entry's object into its target. When a creation for an
	// entry with a target gives null, frees everything created, nulls the
	// targets and returns false.
	static bool InitializeAllObjects();
	// Frees every created object and nulls the targets.
	static void FreeAllObjects();

private:
	void **m_pTarget;
	CreateFn m_pCreate;
	FreeFn m_pFree;
	void *m_pCreated = nullptr;
	CInitializer *m_pNext;
};
