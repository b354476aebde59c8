#pragma once

#include <stdexcept>

namespace platform
{

// The one error every zip failure raises: an archive that cannot be created,
// written, opened or read, a damaged or truncated archive, an entry larger
// than the caller allows, an entry name that would leave the extraction folder.
// The message names the archive and, where there is one, the entry.
class ZipError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace platform
