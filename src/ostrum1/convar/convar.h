// Console variables and commands defined in code as static objects: their
// library-wide list, their registration with the engine's console and the rules
// by which a variable keeps its text, float and integer values in step.
#pragma once

#include <cstddef>

// Flag bits of a console entry; the engine and the libraries' accessors read them.
constexpr int FCVAR_NONE = 0;
constexpr int FCVAR_UNLISTED = 0x1;
constexpr int FCVAR_SERVER_LIBRARY = 0x4;
constexpr int FCVAR_CLIENT_LIBRARY = 0x8;
constexpr int FCVAR_BIT6 = 0x40;
constexpr int FCVAR_SAVED = 0x80;
constexpr int FCVAR_ANNOUNCE = 0x100;
constexpr int FCVAR_CLIENT_SETTING = 0x200;
constexpr int FCVAR_NEVER_AS_STRING = 0x1000;
constexpr int FCVAR_SHARED_VALUE = 0x2000;
constexpr int FCVAR_CHEAT = 0x4000;

// A completion callback fills at most this many suggestions of this many characters.
constexpr int COMMAND_COMPLETION_MAXITEMS = 64;
constexpr int COMMAND_COMPLETION_ITEM_LENGTH = 64;

class ConCommandBase;
class ConVar;

using FnCommandCallback = void (*)();
using FnCommandCompletionCallback = int (*)(const char *pszPartial,
											char commands[COMMAND_COMPLETION_MAXITEMS][COMMAND_COMPLETION_ITEM_LENGTH]);
using FnChangeCallback = void (*)(ConVar *pVar, const char *pszOldValue);

// What a library's start-up installs to hand each of its entries to the engine.
class IConCommandBaseAccessor
{
public:
	virtual bool RegisterConCommandBase(ConCommandBase *pEntry) = 0;

protected:
	~IConCommandBaseAccessor() = default;
};

// Stores the accessor and registers every listed entry through it.
void InstallConVarAccessor(IConCommandBaseAccessor *pAccessor);

// A copy of the text from the platform allocator (freed with MemAlloc_Free); a
// null or empty text gives a one-byte empty text.
char *CopyString(const char *pszText);

// What variables and commands share: a name, a help text, flags and the link
// that chains every entry of the library (and, once registered, of the engine).
// The engine calls the virtual operations across libraries, so their order is fixed.
class ConCommandBase
{
public:
	ConCommandBase(const char *pszName, const char *pszHelpString = nullptr, int flags = FCVAR_NONE);
	virtual ~ConCommandBase();
	ConCommandBase(const ConCommandBase &) = delete;
	ConCommandBase &operator=(const ConCommandBase &) = delete;

	virtual bool IsCommand() const;
	virtual bool IsFlagSet(int flags) const;
	virtual void AddFlags(int flags);
	virtual const char *GetName() const;
	virtual const char *GetHelpText() const;
	virtual bool IsRegistered() const;

protected:
	// Leaves the fields clear; a variable or command runs its own Create.
	ConCommandBase() = default;
	virtual void Create(const char *pszName, const char *pszHelpString, int flags);

public:
	// Hands the entry to the installed accessor once.
	virtual void Init();

	ConCommandBase *GetNextEntry() const { return m_pNext; }
	void SetNextEntry(ConCommandBase *pNext) { m_pNext = pNext; }

	// The library's list: the most recently constructed listed entry first.
	static ConCommandBase *GetCommands();
	static void PushOnList(ConCommandBase *pEntry);
	// The first entry from the head whose name matches without regard to case.
	static ConCommandBase *FindCommand(const char *pszName);
	// Drops from the list every entry whose own flags share a bit with the given
	// ones; the kept entries end up in reverse order.
	static void UnlinkFlagged(int flags);
	static void RevertAll();
	// Reverts every variable whose parent carries one of the flags and whose text
	// differs from its default.
	static void RevertFlaggedVars(int flags);

private:
	friend void InstallConVarAccessor(IConCommandBaseAccessor *pAccessor);

	ConCommandBase *m_pNext = nullptr;
	bool m_bRegistered = false;
	const char *m_pszName = nullptr;
	const char *m_pszHelpString = nullptr;
	int m_nFlags = FCVAR_NONE;

	static ConCommandBase *s_pConCommandBases;
	static IConCommandBaseAccessor *s_pAccessor;
};

// A named command; its callback reads its arguments from the engine.
class ConCommand : public ConCommandBase
{
public:
	ConCommand(const char *pszName, FnCommandCallback callback, const char *pszHelpString = nullptr,
			   int flags = FCVAR_NONE, FnCommandCompletionCallback completionFunc = nullptr);

	bool IsCommand() const override;

	virtual int AutoCompleteSuggest(const char *pszPartial,
									char commands[COMMAND_COMPLETION_MAXITEMS][COMMAND_COMPLETION_ITEM_LENGTH]);
	virtual bool CanAutoComplete();
	virtual void Dispatch();

protected:
	using ConCommandBase::Create;
	virtual void Create(const char *pszName, FnCommandCallback callback, const char *pszHelpString, int flags,
						FnCommandCompletionCallback completionFunc);

private:
	FnCommandCallback m_fnCommandCallback = nullptr;
	FnCommandCompletionCallback m_fnCompletionCallback = nullptr;
	bool m_bHasCompletionCallback = false;
};

// A named value with a default, optional bounds and a change callback. The text,
// the float and the integer are kept in step; every value operation goes to the
// parent, which is always the variable itself.
class ConVar : public ConCommandBase
{
public:
	ConVar(const char *pszName, const char *pszDefaultValue, int flags = FCVAR_NONE);
	ConVar(const char *pszName, const char *pszDefaultValue, int flags, const char *pszHelpString);
	ConVar(const char *pszName, const char *pszDefaultValue, int flags, const char *pszHelpString, bool bMin,
		   float fMin, bool bMax, float fMax);
	ConVar(const char *pszName, const char *pszDefaultValue, int flags, const char *pszHelpString,
		   FnChangeCallback callback);
	ConVar(const char *pszName, const char *pszDefaultValue, int flags, const char *pszHelpString, bool bMin,
		   float fMin, bool bMax, float fMax, FnChangeCallback callback);
	~ConVar() override;

	bool IsCommand() const override;
	bool IsFlagSet(int flags) const override;
	void AddFlags(int flags) override;
	const char *GetName() const override;
	const char *GetHelpText() const override;
	bool IsRegistered() const override;

	float GetFloat() const { return m_pParent->m_flValue; }
	int GetInt() const { return m_pParent->m_nValue; }
	bool GetBool() const { return GetInt() != 0; }
	// "FCVAR_NEVER_AS_STRING" for a variable that never keeps its text.
	const char *GetString() const;
	const char *GetDefault() const { return m_pParent->m_pszDefaultValue; }
	// Whether there is a bound; the bound itself goes to the out value.
	bool GetMin(float &flMin) const;
	bool GetMax(float &flMax) const;

	void SetValue(const char *pszValue) { SetValueString(pszValue); }
	void SetValue(float flValue) { SetValueFloat(flValue); }
	void SetValue(int nValue) { SetValueInt(nValue); }
	void Revert();
	// Stores the callback and, when there is one, calls it at once with the current text.
	void InstallChangeCallback(FnChangeCallback callback);

	virtual void SetValueInt(int nValue);
	virtual void SetValueFloat(float flValue);
	virtual void SetValueString(const char *pszValue);

protected:
	virtual void ApplyStringValue(const char *pszValue);
	virtual void ApplyFloatValue(float flValue);
	virtual void ApplyIntValue(int nValue);
	// Brings the value inside the bounds; true when it had to.
	virtual bool ClampValue(float &flValue);
	virtual void StoreString(const char *pszValue);
	using ConCommandBase::Create;
	virtual void Create(const char *pszName, const char *pszDefaultValue, int flags, const char *pszHelpString,
						bool bMin, float fMin, bool bMax, float fMax, FnChangeCallback callback);

private:
	ConVar *m_pParent = nullptr;
	const char *m_pszDefaultValue = nullptr;
	char *m_pszString = nullptr;
	size_t m_nStringLength = 0;
	float m_flValue = 0.0f;
	int m_nValue = 0;
	bool m_bHasMin = false;
	float m_flMinVal = 0.0f;
	bool m_bHasMax = false;
	float m_flMaxVal = 0.0f;
	FnChangeCallback m_fnChangeCallback = nullptr;
};
