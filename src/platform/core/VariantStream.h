// Variants in component streams. Each kind maps onto stream values so that a variant comes back
// with its kind from the binary form and from the text form, which keeps only the smallest
// integer type and one text kind. Kinds the value type alone would lose travel as a tagged list
// whose first item is the kind's name: ( Word 7 ), ( String 'abc' ), ( FMTBcd '1.50' ).
#pragma once
#include "orvex/platform/core/StreamValue.h"
#include "orvex/platform/core/Variant.h"

namespace ox {

class TReader;
class TWriter;

// The encodings, kind by kind:
//   empty -> nil                      null, object references -> Null (never an address)
//   Boolean -> False/True             Integer -> a plain integer
//   Double, Single, Currency, Date -> vaExtended, vaSingle, vaCurrency, vaDate when finite
//   UnicodeString -> plain text       Bytes -> binary            Array -> a list of its items
//   ShortInt, Smallint, Byte, Word, LongWord, Int64 -> ( Kind integer )
//   UInt64, FMTBcd, String, OleStr, non-finite floats -> ( Kind 'text' )
//   text of any kind that is not UTF-8 -> ( Kind binary ), the bytes as they are
//   SQLTimeStamp -> ( SQLTimeStamp '2024-05-01T12:30:00.250' ), the milliseconds only when
//   not zero; SQLTimeStampOffset the same followed by "+02:00" or "-05:30"; Error -> ( Error code )
// Reading takes any integer as Integer (Int64 beyond 32 bits) and any text type as UnicodeString.
TStreamValue VariantToStreamValue(const TVariant& value);
// Raises EReadError for stream values that no variant writes (sets, collections, bare
// identifiers, unknown or malformed tagged lists, bad time stamps).
TVariant StreamValueToVariant(const TStreamValue& value);

// StreamValueToVariant for a value without parts, as TReader::ReadScalar gives it.
TVariant StreamScalarToVariant(const TStreamScalar& value);

void WriteVariant(TWriter& writer, const TVariant& value);
TVariant ReadVariant(TReader& reader);

}  // namespace ox
