// A factory standing in for the engine's: it answers a chosen set of version
// names with distinct objects, or with real objects given to it, and records
// every name it was asked for.
#pragma once

#include "ostrum1/interface/interface.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace testsupport
{
class CFakeFactory
{
public:
	explicit CFakeFactory(std::set<std::string> offered = {});

	void Offer(const std::string &name) { m_Offered.insert(name); }
	void Withdraw(const std::string &name)
	{
		m_Offered.erase(name);
		m_Provided.erase(name);
	}
	// Answers the name with the given object.
	void Provide(const std::string &name, void *pObject) { m_Provided[name] = pObject; }
	const std::vector<std::string> &Requests() const { return m_Requests; }

	// The factory function to hand out; one CFakeFactory can be current at a time.
	InterfaceFactory Install();

private:
	static void *Create(const char *pszName, int *pReturnCode);

	std::set<std::string> m_Offered;
	std::map<std::string, void *> m_Provided;
	std::vector<std::string> m_Requests;
	char m_Objects[64] = {};
};
} // namespace testsupport
