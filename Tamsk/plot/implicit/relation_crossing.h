// Proofs that a box surely holds a point of a relation, so that the
// subdivision can stop working on a pixel that no later pass could clear:
// a point of the box where the relation certainly holds, or, for an
// equation F = G whose sides are continuous over the box, two points of the
// box where F - G has opposite signs (the sides cross in between).
#pragma once

#include "Tamsk/plot/implicit/interval_program.h"

#include <cstdint>

// What a program allows to be proved. The sign test needs an equation as
// the program's last instruction and sides built only from operations that
// are continuous wherever they answer one certain entry: every other
// operation either marks a partial domain or a split as uncertain, or is
// not allowed here (steps, signs, truth operations, guards, roots of even
// index, general powers).
struct TCrossingTest {
    std::uint16_t left = NoRegister;
    std::uint16_t right = NoRegister;
    bool points = false;   // whether the point test is worth its runs

    // Reads the program's code; false (no sign test) when it is not such
    // an equation. The point test is left on for every relation but an
    // equation without the sign test.
    bool Analyse(const TIntervalProgram &program);
    bool HasSides() const { return left != NoRegister; }

    // Whether the box [xlo, xhi] x [ylo, yhi] surely holds a point where the
    // relation holds. The program's registers must hold the run over that
    // very box (its verdict was undecided); the test runs the program at up
    // to nine points of the box (centre, corners, middles of the edges) and
    // leaves the registers changed. runs counts the program runs made.
    bool Proves(TIntervalProgram &program, double xlo, double xhi, double ylo, double yhi, long *runs) const;

private:
    // Both sides one certain entry after the last run.
    bool SidesContinuous(const TIntervalProgram &program) const;
    // After a run at a point: -1 when F < G certainly, +1 when F > G, else 0.
    int SideSign(const TIntervalProgram &program) const;
};
