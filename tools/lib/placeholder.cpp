// Keeps the tools library non-empty before its first real source lands.
