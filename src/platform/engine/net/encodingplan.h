// CEncodingPlan: a class's flattened send table as the steps that encode an
// object's values, built once per class: a step per nested table, which finds
// the table's object through its proxy (a table that is not sent skips its
// steps), and a step per entry, which reads the value from its member and
// writes it in its property's encoding. The standard proxies' reads are done
// by the step itself; any other proxy is called.
#pragma once

#include "engine/network/sendtablelayout.h"

#include <cstdint>
#include <vector>

enum EncodingStepKind : uint8_t
{
	STEP_TABLE, // enters a nested table
	STEP_VALUE, // one value
	STEP_ARRAY, // an array's length, then its elements
};

// Where a value comes from: a standard proxy's member, read in place, or the property's proxy.
enum EncodingRead : uint8_t
{
	READ_INT8,
	READ_INT16,
	READ_INT32,
	READ_UINT8,
	READ_UINT16,
	READ_UINT32,
	READ_FLOAT,
	READ_ANGLE16,
	READ_VECTOR,
	READ_ANGLES16,
	READ_PROXY,
};

// How a float (or each component of a vector) goes on the wire.
enum EncodingFloatForm : uint8_t
{
	FLOAT_COORD,
	FLOAT_NORMAL,
	FLOAT_RAW,
	FLOAT_QUANTISED,
};

struct EncodingStep
{
	EncodingStepKind m_Kind;
	EncodingRead m_Read;	  // a value or an array's elements
	EncodingFloatForm m_Form; // floats and vectors
	bool m_bUnsigned;		  // integers
	// A value sent as one field of at most 32 bits: an integer or a float
	// (not a normal) that a standard proxy reads.
	bool m_bOneField;
	int m_nBits;			  // integers and quantised floats: the bits written
	// The nested table whose object holds the member (0: the object itself);
	// a table step fills the one below it.
	int m_nDepth;
	int m_iEntry; // the layout entry a value or an array fills
	int m_iSkip;  // a table step: the step after the table's own steps
	// A value's property (an array's element), or a table's data-table property.
	const SendProp *m_pProp;
	const SendProp *m_pArray; // an array's property
};

class CEncodingPlan
{
public:
	explicit CEncodingPlan(const CSendTableLayout &layout);

	const CSendTableLayout &Layout() const { return m_Layout; }
	const std::vector<EncodingStep> &Steps() const { return m_Steps; }
	// Table objects an encoding holds at once: the object and each nested table entered.
	int Depth() const { return m_nDepth; }
	// The 32-bit words every entry's bits take at most, each entry on words of its own.
	size_t MaxWords() const { return m_nMaxWords; }
	// The first of those words that an entry of the layout keeps its bits in.
	uint32_t EntryWord(size_t iEntry) const { return m_EntryWords[iEntry]; }

private:
	const CSendTableLayout &m_Layout;
	std::vector<EncodingStep> m_Steps;
	std::vector<uint32_t> m_EntryWords;
	int m_nDepth = 1;
	size_t m_nMaxWords = 0;
};
