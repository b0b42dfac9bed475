// Instantiators: the side table of one data-object kind, keyed by the address
// of the entity that owns each record (a server or a client entity). Records
// are made zero-filled (value-initialised) on first demand.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

class IEntityDataInstantiator
{
public:
	virtual ~IEntityDataInstantiator() = default;
	// The entity's record, or null.
	virtual void *FindRecord(const void *pEntity) = 0;
	// The entity's record, made when it has none.
	virtual void *FindOrCreateRecord(const void *pEntity) = 0;
	// Destroys the entity's record, if it has one.
	virtual void ReleaseRecord(const void *pEntity) = 0;
};

template <typename T> class CEntityDataInstantiator final : public IEntityDataInstantiator
{
public:
	static constexpr size_t INITIAL_BUCKETS = 64;
	// Released records kept to be made again, so that records made and
	// released every tick (touch lists) allocate nothing.
	static constexpr size_t MAX_SPARE_RECORDS = 64;

	CEntityDataInstantiator() { m_Records.reserve(INITIAL_BUCKETS); }

	void *FindRecord(const void *pEntity) override
	{
		auto it = m_Records.find(pEntity);
		return it != m_Records.end() ? &it->second : nullptr;
	}
	void *FindOrCreateRecord(const void *pEntity) override
	{
		auto it = m_Records.find(pEntity);
		if (it != m_Records.end())
			return &it->second;
		if (m_Spare.empty())
			return &m_Records.try_emplace(pEntity).first->second;
		RecordNode node = std::move(m_Spare.back());
		m_Spare.pop_back();
		node.key() = pEntity;
		node.mapped() = T();
		return &m_Records.insert(std::move(node)).position->second;
	}
	void ReleaseRecord(const void *pEntity) override
	{
		auto it = m_Records.find(pEntity);
		if (it == m_Records.end())
			return;
		if (m_Spare.size() < MAX_SPARE_RECORDS)
			m_Spare.push_back(m_Records.extract(it));
		else
			m_Records.erase(it);
	}

	int Count() const { return static_cast<int>(m_Records.size()); }

private:
	using RecordMap = std::unordered_map<const void *, T>;
	using RecordNode = typename RecordMap::node_type;

	// A record lives in its node, which stays where it is while the entity has it.
	RecordMap m_Records;
	std::vector<RecordNode> m_Spare;
};
