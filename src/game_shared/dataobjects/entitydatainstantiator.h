// Instantiators: the side table of one data-object kind, keyed by the address
// of the entity that owns each record (a server or a client entity). Records
// are made zero-filled on first demand.
#pragma once

#include <memory>
#include <unordered_map>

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

	CEntityDataInstantiator() { m_Records.reserve(INITIAL_BUCKETS); }

	void *FindRecord(const void *pEntity) override
	{
		auto it = m_Records.find(pEntity);
		return it != m_Records.end() ? it->second.get() : nullptr;
	}
	void *FindOrCreateRecord(const void *pEntity) override
	{
		std::unique_ptr<T> &pRecord = m_Records[pEntity];
		if (!pRecord)
			pRecord.reset(new T());
		return pRecord.get();
	}
	void ReleaseRecord(const void *pEntity) override { m_Records.erase(pEntity); }

	int Count() const { return static_cast<int>(m_Records.size()); }

private:
	std::unordered_map<const void *, std::unique_ptr<T>> m_Records;
};
