/*
 * Turns a relation into interval code in three steps: a check for unsupported terms, a tree built
 * in a local pool, and code generated from that tree into this program.
 */
#include "Tamsk/language/parser/language_settings.h"
#include "Tamsk/plot/implicit/interval_program.h"
#include "Tamsk/plot/implicit/interval_rounding.h"
#include "Tamsk/plot/implicit/relation_codegen.h"
#include "Tamsk/plot/implicit/relation_terms.h"
#include "Tamsk/plot/implicit/relation_tree.h"

bool TIntervalProgram::Compile(const TVexaObj *relation, bool convertAngles)
{
    TRoundingSaver saver;
    SetRoundNearest();
    Clear();
    if (FindUnsupportedTerm(relation))
        return false;
    const bool degrees = convertAngles && CurrentLanguageSettings().angleMode != 0;
    TNodePool pool;
    TInternalNode *root = BuildRelationTree(pool, relation, degrees);
    if (!root || !GenerateIntervalCode(pool, root, *this))
        return false;
    // The registers must be allocated before LoadConstants writes the constant points into them.
    registers.Init(registerCount);
    LoadConstants();
    return true;
}
