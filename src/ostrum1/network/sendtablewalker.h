// Walks a network table as the engine reads it, knowing nothing of the class it
// describes: every property with its nested tables, and, given an object, the
// values its proxies produce.
#pragma once

#include "ostrum1/network/sendprop.h"

// One property met by a walk.
struct SendPropVisit
{
	const SendPropTable *m_pTable; // the table holding the property
	int m_iProp;				   // its index in that table
	const SendProp *m_pProp;
	// The element of an array property (the property just before it), else null.
	const SendProp *m_pArrayElement;
	int m_nDepth; // 0 for the walked table, one more per nested table
};

class ISendTableVisitor
{
public:
	// The walked table (pOwner null) or the child table of the data-table property pOwner.
	virtual void EnterTable(const SendPropTable &table, const SendProp *pOwner, int nDepth) = 0;
	virtual void LeaveTable(const SendPropTable &table, int nDepth) = 0;
	// An array's element is reported with its array, not on its own.
	virtual void VisitProp(const SendPropVisit &visit) = 0;

protected:
	~ISendTableVisitor() = default;
};

// Reports every property in table order; a data-table property is reported,
// then its child table is walked.
void WalkSendTable(const SendPropTable &table, ISendTableVisitor &visitor);

class ISendValueVisitor
{
public:
	// A nested table whose proxy answered an object to send, with the clients
	// it goes to; false leaves it out.
	virtual bool EnterTable(const SendPropTable &, const SendProp &, const CSendProxyRecipients &) { return true; }
	virtual void LeaveTable(const SendPropTable &) {}
	// One value; iElement is the element's index for an array property, else 0.
	virtual void VisitValue(const SendProp &prop, int iElement, const NetValue &value) = 0;

protected:
	~ISendValueVisitor() = default;
};

// Runs the proxies of the table over pObject: value proxies for values, the
// element proxy for each element of an array (as many as its length proxy
// answers), table proxies to find each nested table's object (null: not sent).
// Exclusion entries are skipped.
void ReadSendTableValues(const SendPropTable &table, const void *pObject, ISendValueVisitor &visitor);
