// CNetClassTable: the server's network classes as the snapshot traffic names
// them (a class id, its position in the server's list) with each class's
// flattened send table, paired with the client's classes: a client class by
// network name, its receive table by name without regard to case, and, for
// every value the server sends, the receive property that stores it. What does
// not pair is reported once and its values are read past. What the client
// does not have yet is reported as counts (each listed at "developer 1"):
// server classes without a client class, and sent values (or nested tables)
// the client's table does not receive.
#pragma once

#include "engine/net/encodingplan.h"
#include "engine/network/sendtablelayout.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class ClassTableRegistration;
struct ClientClassRegistration;
struct RecvPropDesc;

// Where one sent value goes in the client object: the receive data-table
// properties to pass through, outermost first, then the property that stores
// it (for an array, the array property; its element is the entry before it).
struct RecvBinding
{
	std::vector<const RecvPropDesc *> m_Tables;
	const RecvPropDesc *m_pProp = nullptr;
	const RecvPropDesc *m_pElement = nullptr; // an array's element property
};

struct NetClass
{
	const ClassTableRegistration *m_pServerClass;
	std::unique_ptr<CSendTableLayout> m_pLayout;
	// The steps that encode an object of the class, over the layout.
	std::unique_ptr<CEncodingPlan> m_pPlan;
	// The client class of the same network name; null when none pairs.
	const ClientClassRegistration *m_pClientClass = nullptr;
	// One binding per layout entry; a binding without a property stores nothing.
	std::vector<RecvBinding> m_Bindings;
};

class CNetClassTable
{
public:
	// The server's classes alone (the client side left unpaired).
	explicit CNetClassTable(const ClassTableRegistration *pServerClasses);
	CNetClassTable(const ClassTableRegistration *pServerClasses, const ClientClassRegistration *pClientClasses);

	int Count() const { return static_cast<int>(m_Classes.size()); }
	const NetClass &Class(int classID) const { return m_Classes[static_cast<size_t>(classID)]; }
	// The class id of a server class; -1 when it is not in the list.
	int FindClassID(const ClassTableRegistration *pServerClass) const;
	// Bits that carry a class id.
	int ClassIDBits() const { return m_nClassIDBits; }
	// The pairing problems, one line each, as they were reported.
	const std::vector<std::string> &Mismatches() const { return m_Mismatches; }

private:
	void PairClass(NetClass &netClass, const ClientClassRegistration *pClientClasses);
	// Keeps a pairing problem once; false when it was already kept.
	bool Remember(const std::string &message);
	void Report(const std::string &message);
	// A value or nested table the client does not receive yet: counted.
	void ReportUnreceived(const std::string &message);

	std::vector<NetClass> m_Classes;
	std::unordered_map<const ClassTableRegistration *, int> m_ClassIDs;
	std::vector<std::string> m_Mismatches;
	std::unordered_set<std::string> m_ReportedMismatches;
	// Server classes of the list without a client class of their name.
	int m_nMissingClientClasses = 0;
	// Sent values and nested tables the paired client table does not receive.
	int m_nUnreceivedValues = 0;
	int m_nClassIDBits = 1;
};
