// SPDX-License-Identifier: GPL-3.0-or-later
// The rules, state and file formats of Brolle live in this library.
