/*
 * Turns field values into a flat byte payload behind an 8-byte header, and such a payload back
 * into fields. The writer appends to one growing buffer and Send puts the header before it;
 * ReadSaveRecord checks a header and fetches the payload, which a reader then walks with a cursor.
 * Numbers are copied as they lie in memory, with no tags or padding between fields, so both sides
 * must make the same calls in the same order. The reader's field calls return nothing, so a caller
 * has to ask Ok or Finished before using what was read.
 */
#include "qphysics/save/saverecord.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr size_t SAVERECORD_HEADER_SIZE = 8;
constexpr unsigned int SAVERECORD_MAX_TEXT = 4096;
// How far a saved rotation may stray from a true one.
constexpr btScalar SAVERECORD_ROTATION_SLACK = 1e-3f;

// The transpose of a rotation times the rotation is the identity, so each entry is held against 1
// on the diagonal and 0 elsewhere. A column stretched to length 1.01 gives 1.0201 on the diagonal
// and is refused.
bool SaveRecordIsRotation(const btMatrix3x3 &basis)
{
	const btMatrix3x3 product = basis.transposeTimes(basis);
	for (int row = 0; row < 3; ++row)
	{
		for (int column = 0; column < 3; ++column)
		{
			const btScalar expected = row == column ? 1.0f : 0.0f;
			// The negated <= also refuses NaN, which finite but huge entries can produce by
			// overflowing; a plain > would let it through.
			if (!(std::fabs(product[row][column] - expected) <= SAVERECORD_ROTATION_SLACK))
				return false;
		}
	}
	// A mirrored basis passes the loop as well, with a determinant near -1, so the sign has to be
	// tested apart.
	return basis.determinant() > 0.0f;
}
} // namespace

void CSaveRecordWriter::Raw(const void *pData, size_t size)
{
	const auto *pBytes = static_cast<const unsigned char *>(pData);
	m_Payload.insert(m_Payload.end(), pBytes, pBytes + size);
}

void CSaveRecordWriter::Bool(const bool &value)
{
	const unsigned char byte = value ? 1 : 0;
	Raw(&byte, 1);
}

void CSaveRecordWriter::Vec(const Vector &value)
{
	Float(value.x);
	Float(value.y);
	Float(value.z);
}

void CSaveRecordWriter::Angles(const QAngle &value)
{
	Float(value.x);
	Float(value.y);
	Float(value.z);
}

void CSaveRecordWriter::Matrix(const Matrix3x4 &value)
{
	for (int row = 0; row < 3; ++row)
	{
		for (int column = 0; column < 4; ++column)
			Float(value[row][column]);
	}
}

void CSaveRecordWriter::Bt(const btVector3 &value)
{
	// A btVector3 carries a fourth float as padding; writing the three parts singly keeps it out
	// of the record.
	Float(value.x());
	Float(value.y());
	Float(value.z());
}

void CSaveRecordWriter::Transform(const btTransform &value)
{
	for (int row = 0; row < 3; ++row)
		Bt(value.getBasis()[row]);
	Bt(value.getOrigin());
}

void CSaveRecordWriter::Text(const std::string &value)
{
	const unsigned int size = static_cast<unsigned int>(value.size());
	U32(size);
	Raw(value.data(), value.size());
}

void CSaveRecordWriter::Bytes(const std::vector<unsigned char> &bytes, unsigned int)
{
	U32(static_cast<unsigned int>(bytes.size()));
	Raw(bytes.data(), bytes.size());
}

void CSaveRecordWriter::Send(IPhysicsSaveWriter &writer, int kind) const
{
	const unsigned short version = m_nVersion;
	const unsigned short savedKind = static_cast<unsigned short>(kind);
	const unsigned int size = static_cast<unsigned int>(m_Payload.size());
	unsigned char header[SAVERECORD_HEADER_SIZE];
	// Bytes 0-1 hold the version, 2-3 the kind and 4-7 the payload size without the header: a
	// payload of 100 bytes is sent as 108.
	std::memcpy(header, &version, 2);
	std::memcpy(header + 2, &savedKind, 2);
	std::memcpy(header + 4, &size, 4);
	writer.WriteBytes(header, sizeof(header));
	writer.WriteBytes(m_Payload.data(), static_cast<int>(m_Payload.size()));
}

void CSaveRecordReader::Fail(const std::string &reason)
{
	// An empty m_Reason is what Ok tests, so a reason given here must not be empty.
	if (m_Reason.empty())
		m_Reason = reason;
}

void CSaveRecordReader::Raw(void *pData, size_t size)
{
	// m_nAt never passes the payload's end, so this subtraction cannot wrap, whereas m_nAt + size
	// could. After a fault each read ends here, with the cursor left where it was.
	if (!Ok() || m_Payload.size() - m_nAt < size)
	{
		Fail("the record ends early");
		std::memset(pData, 0, size);
		return;
	}
	std::memcpy(pData, m_Payload.data() + m_nAt, size);
	m_nAt += size;
}

void CSaveRecordReader::Float(float &value)
{
	Raw(&value, sizeof(value));
	if (!std::isfinite(value))
	{
		Fail("a value is not finite");
		value = 0.0f;
	}
}

void CSaveRecordReader::Bool(bool &value)
{
	// Read as a plain byte first, since a bool holding anything but 0 or 1 is undefined behaviour.
	unsigned char byte = 0;
	Raw(&byte, 1);
	if (byte > 1)
		Fail("a flag is neither 0 nor 1");
	value = byte == 1;
}

void CSaveRecordReader::Vec(Vector &value)
{
	Float(value.x);
	Float(value.y);
	Float(value.z);
}

void CSaveRecordReader::Angles(QAngle &value)
{
	Float(value.x);
	Float(value.y);
	Float(value.z);
}

void CSaveRecordReader::Matrix(Matrix3x4 &value)
{
	for (int row = 0; row < 3; ++row)
	{
		for (int column = 0; column < 4; ++column)
			Float(value[row][column]);
	}
}

void CSaveRecordReader::Bt(btVector3 &value)
{
	float x = 0.0f, y = 0.0f, z = 0.0f;
	Float(x);
	Float(y);
	Float(z);
	value.setValue(x, y, z);
}

void CSaveRecordReader::Transform(btTransform &value)
{
	btVector3 rows[3], origin;
	for (btVector3 &row : rows)
		Bt(row);
	Bt(origin);
	const btMatrix3x3 basis(rows[0].x(), rows[0].y(), rows[0].z(), rows[1].x(), rows[1].y(), rows[1].z(), rows[2].x(),
							rows[2].y(), rows[2].z());
	if (Ok() && !SaveRecordIsRotation(basis))
		Fail("a saved rotation is no rotation");
	// Identity, not zeros, stands in after a fault, so the caller still gets a proper rotation.
	value = Ok() ? btTransform(basis, origin) : btTransform::getIdentity();
}

void CSaveRecordReader::Text(std::string &value)
{
	unsigned int size = 0;
	Count(size, SAVERECORD_MAX_TEXT);
	value.assign(size, '\0');
	if (size > 0)
		Raw(value.data(), size);
	// A zero byte would cut the name short wherever it is used as a C string.
	if (value.find('\0') != std::string::npos)
		Fail("a name holds a zero byte");
}

void CSaveRecordReader::Count(unsigned int &count, unsigned int most)
{
	U32(count);
	// Tested before the caller sizes a container by it, so a damaged count cannot ask for a huge
	// allocation. Each item takes at least one byte: with 10 bytes left a count of 11 is refused,
	// while 10 four-byte ids pass here and fail in Raw at the third.
	if (count > most || count > m_Payload.size() - m_nAt)
	{
		Fail("a count of " + std::to_string(count) + " is out of range");
		count = 0;
	}
}

void CSaveRecordReader::Bytes(std::vector<unsigned char> &bytes, unsigned int most)
{
	unsigned int size = 0;
	Count(size, most);
	bytes.assign(size, 0);
	if (size > 0)
		Raw(bytes.data(), size);
}

bool CSaveRecordReader::Finished()
{
	// Call this after the last field; before that, unread fields count as excess.
	if (Ok() && m_nAt != m_Payload.size())
		Fail("the record is longer than its fields");
	return Ok();
}

// On false, version and payload may already have been overwritten, so use them only after true.
bool ReadSaveRecord(IPhysicsSaveReader &reader, int kind, std::vector<unsigned char> &payload, unsigned short &version,
					std::string &reason)
{
	unsigned char header[SAVERECORD_HEADER_SIZE];
	if (reader.ReadBytes(header, sizeof(header)) != static_cast<int>(sizeof(header)))
	{
		reason = "the record has no header";
		return false;
	}
	unsigned short savedKind = 0;
	unsigned int size = 0;
	std::memcpy(&version, header, 2);
	std::memcpy(&savedKind, header + 2, 2);
	std::memcpy(&size, header + 4, 4);
	if (version < PHYSSAVE_FIRST_RECORD_VERSION || version > PHYSSAVE_RECORD_VERSION)
	{
		reason = "record version " + std::to_string(version) + " is not one of " +
				 std::to_string(PHYSSAVE_FIRST_RECORD_VERSION) + " to " + std::to_string(PHYSSAVE_RECORD_VERSION);
		return false;
	}
	if (savedKind != kind)
	{
		reason = "a record of kind " + std::to_string(savedKind) + " is not of kind " + std::to_string(kind);
		return false;
	}
	// Comes before the assign, so the size in a damaged header does not decide how much memory is
	// taken.
	if (size > PHYSSAVE_MAX_PAYLOAD)
	{
		reason = "a record of " + std::to_string(size) + " bytes is too long";
		return false;
	}
	payload.assign(size, 0);
	if (size > 0 && reader.ReadBytes(payload.data(), static_cast<int>(size)) != static_cast<int>(size))
	{
		reason = "the record ends early";
		return false;
	}
	return true;
}
