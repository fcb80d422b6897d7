#pragma once
// Whether this build runs under AddressSanitizer or ThreadSanitizer. Its programs run several
// times slower, and both sanitizers reserve terabytes of address space at start and map their
// own memory beside the program's, so a test that limits the address space would stop the
// sanitizer, not the code under test.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MVK_TEST_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MVK_TEST_UNDER_SANITIZER 1
#endif
#endif

#ifdef MVK_TEST_UNDER_SANITIZER
inline constexpr bool kUnderSanitizer = true;
#else
inline constexpr bool kUnderSanitizer = false;
#endif

// The reason a test that limits the address space gives for not running here.
inline constexpr const char* kAddressSpaceSkip =
    "the sanitizer's reserved address space leaves no room for a limit on it";
