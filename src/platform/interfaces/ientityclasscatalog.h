// The server library's list of the entity classes a level may name, each with
// what its data description lets a level give it: keys, inputs and outputs.
// Tools of the engine (the level check, the class reference) read it.
#pragma once

#define IFACE_NAME_ENTITY_CLASS_CATALOG "EntityClassCatalog001"

enum EntityClassMemberKind_t
{
	ENTITYMEMBER_KEY = 0,
	ENTITYMEMBER_INPUT,
	ENTITYMEMBER_OUTPUT,
};

// One key, input or output of a class.
struct EntityClassMember_t
{
	// As a level spells it ("speed", "Open", "OnTrigger").
	const char *m_pszName;
	// What its value or parameter is: "float", "integer", "boolean", "string",
	// "vector", "color", "model", "sound", "entity", "any" or "void" (an input
	// without a parameter, and every output).
	const char *m_pszType;
	// The code class whose description gives it ("CBaseEntity").
	const char *m_pszDeclaringClass;
};

class IEntityClassCatalog
{
public:
	virtual int ClassCount() const = 0;
	// The level names of the classes, ordered without regard to case.
	virtual const char *ClassName(int index) const = 0;
	virtual bool HasClass(const char *pszClassName) const = 0;
	// The members of one kind of the class (the level name, any case), the
	// class's own first, then those of each base class; a name given by several
	// classes appears once. 0 for an unknown class.
	virtual int MemberCount(const char *pszClassName, EntityClassMemberKind_t kind) const = 0;
	virtual EntityClassMember_t Member(const char *pszClassName, EntityClassMemberKind_t kind, int index) const = 0;

protected:
	~IEntityClassCatalog() = default;
};
