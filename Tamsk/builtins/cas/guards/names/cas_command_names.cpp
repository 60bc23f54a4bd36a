// The calculator's CAS commands: the names of giac's commands that text
// written on the calculator may reach, in strcmp order. giac's commands that
// touch files, folders (the working folder's name included), the shell,
// modules, processes, the console, the session's settings (giac's plot
// range, and what the calculator's own CAS settings hold: roots in factors,
// the integer base), giac's own screens and turtle, or the process's
// addresses and raw pointers (addr, pointer) are not here, nor the
// ones that read a string as CAS text while they run (expr, eval, caseval,
// float, convert, make_symbol, complex): those names read as plain names.
#include "Tamsk/builtins/cas/guards/names/cas_command_names.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// Each entry is a whole name, matched byte for byte, so capitals count and an alias needs its own
// entry: "abs" and "ABS" are both listed. Byte order is not dictionary order: digits come before
// capitals, capitals before the underscore, the underscore before small letters, and names that
// open with a Greek letter or a mathematical sign come last. Hence "cZeros" stands before
// "camembert", and "rat_jordan" before "ratinterp". A name put in the wrong place, or written
// twice, stops the build at the static_assert below. Removing a name here refuses it, unless
// kCasSyntaxWords holds it too, as it does "break", "throw" and "when".
constexpr const char *kCasCommandNames[] = {
    "%", "%CHANGE", "%TOTAL", ".", "ABS", "ACOS", "ACOSH", "ACOT", "ACSC", "ADDCOL", "ADDROW", "ALOG", "ARC",
    "ARG", "ASEC", "ASIN", "ASINH", "ATAN", "ATANH", "Airy_Ai", "Airy_Bi", "Ans", "BINOMIAL", "BesselI",
    "BesselJ", "BesselK", "BesselY", "Beta", "Bezier", "BlockDiagonal", "CEILING", "COLNORM", "COMB",
    "CONCAT", "COND", "CONJ", "COS", "COSH", "COT", "CROSS", "CSC", "Celsius2Fahrenheit", "Ci", "Ci0",
    "DEGXRAD", "DELCOL", "DELROW", "DET", "DOT", "Det", "Dirac", "EIGENVAL", "EIGENVV", "EXP", "EXPM1", "Ei",
    "Ei0", "Ei_f", "Eta", "FLOOR", "FNROOT", "FP", "Factor", "Fahrenheit2Celsius", "Fourier", "GF", "Gamma",
    "Gcd", "Gcdex", "HMSX", "Heaviside", "Heaviside2sign", "Hilbert", "IDENMAT", "IFTE", "IM", "INTERSECT",
    "INVERSE", "IP", "ISOLATE", "ITERATE", "Int", "Inverse", "JordanBlock", "Kronecker", "LINEAR?", "LN",
    "LNP1", "LOG", "LQ", "LSQ", "LU", "LambertW", "LambertWs", "Li", "MAKELIST", "MAKEMAT", "MANT", "MAX",
    "MAXREAL", "MIN", "MINREAL", "MINUS", "MOD", "NORMALD", "NTHROOT", "Nullspace", "Ox_2d_unit_vector",
    "Ox_3d_unit_vector", "Oy_2d_unit_vector", "Oy_3d_unit_vector", "Oz_3d_unit_vector", "PERM", "PIECEWISE",
    "POISSON", "POLYCOEF", "POLYEVAL", "POLYFORM", "POLYROOT", "POS", "Phi", "Psi", "Psi_minus_ln", "QR",
    "QUAD", "QUOTE", "Quo", "RADXDEG", "RANDMAT", "RANDOM", "RANDSEED", "RANK", "RE", "RECT", "RECURSE",
    "REDIM", "REPLACE", "REVERSE", "ROUND", "ROWNORM", "RREF", "RandSeed", "Rank", "Rem", "Resultant", "Rref",
    "SCALE", "SCALEADD", "SCHUR", "SEC", "SIGN", "SIN", "SINH", "SIZE", "SORT", "SPECNORM", "SPECRAD", "SUB",
    "SVD", "SVL", "SWAPCOL", "SWAPROW", "Si", "SiCi_f", "SiCi_g", "SortA", "SortD", "Sum", "TAN", "TANH",
    "TAYLOR", "TRACE", "TRN", "TRUNCATE", "TeX", "UNION", "UTPC", "UTPF", "UTPN", "UTPT", "VAS",
    "VAS_positive", "XHMS", "XPON", "Zeta", "a2q", "abcuv", "abs", "abscissa", "accumulate_head_tail", "acos",
    "acos2asin", "acos2atan", "acosh", "acot", "acoth", "acsc", "add", "add_arc", "add_autosimplify",
    "add_edge", "add_vertex", "additionally", "adjacency_matrix", "adjoint_matrix", "affix", "alg",
    "algsubs", "algvar", "allpairs_distance", "alog10", "alors", "altitude", "and", "andsto", "angle",
    "angleat", "angleatraw", "ans", "antiprism_graph", "append", "apply", "approx", "arc", "arcLen", "arccot",
    "arccsc", "arclen", "arcsec", "area", "areaat", "areaatraw", "areaplot", "arg", "array", "array_sto",
    "articulation_points", "as_function_of", "asc", "asec", "asin", "asin2acos", "asin2atan", "asinh",
    "assert", "assign", "assign_edge_weights", "assume", "atan", "atan2", "atan2acos", "atan2asin", "atanh",
    "atrig2ln", "augment", "auto_assume", "auto_correlation", "avgRC", "axis", "back", "background",
    "bar_plot", "barplot", "bartlett_hann_window", "barycenter", "basis", "batons", "bellman_ford",
    "berlekamp_massey", "bernoulli", "bernoulli_mod", "besselI", "besselJ", "besselK", "besselY", "betad",
    "betad_cdf", "betad_icdf", "betavariate", "betweenness_centrality", "bezier", "bezout_entiers",
    "bezoutian", "biconnected_components", "bin", "binomial", "binomial_cdf", "binomial_icdf", "binprint",
    "bipartite_matching", "bisector", "bitand", "bitmap", "bitnot", "bitor", "bitxor", "black",
    "blackman_harris_window", "blackman_window", "blockmatrix", "blue", "bohman_window", "bool", "border",
    "bounded_function", "box_constraints", "boxcar", "boxwhisker", "break", "bvpsolve", "c1oc2", "c1op2",
    "cFactor", "cSolve", "cZeros", "camembert", "canonical_form", "canonical_labeling", "cartesian_product",
    "cat", "cauchy", "cauchy_cdf", "cauchy_icdf", "cauchyd", "cauchyd_cdf", "cauchyd_icdf", "cdf",
    "cdfplot", "ceil", "ceiling", "center", "center2interval", "centered_cube", "centered_tetrahedron",
    "cfactor", "cfsolve", "changebase", "char", "charpoly", "chinrem", "chisquare", "chisquare_cdf",
    "chisquare_icdf", "chisquared", "chisquared_cdf", "chisquared_icdf", "chisquaret", "choice", "cholesky",
    "chr", "chrem", "chromatic_index", "chromatic_number", "chromatic_polynomial", "circle", "circumcircle",
    "classes", "clique_cover", "clique_cover_number", "clique_number", "closeness_centrality", "cluster",
    "clustering_coefficient", "coeff", "coeffs", "col", "colDim", "colNorm", "colSwap", "coldim", "collect",
    "colnorm", "color", "colormap", "colspace", "colswap", "comDenom", "comb", "combine",
    "common_perpendicular", "communicability_betweenness_centrality", "companion", "compare",
    "complete_binary_tree", "complete_graph", "complete_kary_tree", "complexroot", "concat",
    "cond", "condensation", "cone", "confidence", "conic", "conj", "conjugate_equation", "conjugate_gradient",
    "connected_components", "contains", "content", "contourplot", "contract_edge", "contract_subgraph",
    "convert3d", "convert_rootof", "convex", "convexhull", "convolution",
    "coordinates", "copy", "copysign", "correlation", "cos", "cos2sintan", "cosh", "cosine_window", "cot",
    "cote", "coth", "count", "count_eq", "count_inf", "count_sup", "courbe_parametrique", "courbe_polaire",
    "covariance", "covariance_correlation", "cpartfrac", "crationalroot", "critical", "cross", "crossP",
    "cross_correlation", "cross_ratio", "crossproduct", "csc", "csch", "csolve", "cube", "cumSum", "cumsum",
    "cumulated_frequencies", "curl", "curvature", "curve", "cyan", "cycle2perm", "cycle_basis", "cycle_graph",
    "cycleinv", "cycles2permu", "cyclotomic", "cylinder", "czeros", "dayofweek", "de", "deSolve", "debug", "decrement",
    "degree", "degree_centrality", "degree_sequence", "degrees", "del", "delcols", "delete_arc",
    "delete_edge", "delete_vertex", "delrows", "deltalist", "denom", "densityplot", "deriver", "desolve",
    "det", "det_minor", "developper", "developper_transcendant", "dfc", "dfc2f", "diag", "diff", "digraph",
    "dijkstra", "dim", "discard_edge_attribute", "discard_graph_attribute", "discard_vertex_attribute",
    "discreted", "disjoint_union", "distance", "distance2", "distanceat", "distanceatraw", "div",
    "divcrement", "divergence", "divide", "divis", "division_point", "divisors", "divmod", "divpc",
    "dodecahedron", "domain", "dot", "dotP", "dot_paper", "dotprod", "draw_graph", "droit", "droite_tangente",
    "dsolve", "dwt", "e2r", "ecart_type", "ecart_type_population", "ecm_factor", "edge_connectivity", "edges",
    "egcd", "egv", "egvl", "eigVc", "eigVl", "eigenvals", "eigenvalues", "eigenvectors", "eigenvects",
    "element", "eliminate", "ellipse", "emd", "entry", "envelope", "epsilon2zero", "equal2diff", "equal2list",
    "equation", "equilateral_triangle", "erf", "erfc", "erfs", "et", "euler", "euler_lagrange",
    "euler_mac_laurin", "evalb", "evalc", "evalf", "evalfa", "evalm", "even", "evolute", "exact",
    "exbisector", "excircle", "exp", "exp2list", "exp2pow", "exp2trig", "expexpand", "expln2trig", "expm1",
    "exponential", "exponential_cdf", "exponential_icdf", "exponential_regression",
    "exponential_regression_plot", "exponentiald", "exponentiald_cdf", "exponentiald_icdf", "expovariate",
    "extend", "extract_measure", "extrema", "ezgcd", "f2nd", "fMax", "fMin", "fPart", "faces",
    "facteurs_premiers", "factor", "factor_xn", "factorial", "factoriser", "factoriser_entier",
    "factoriser_sur_C", "factoriser_xn", "factors", "faire", "fcoeff", "fft", "fft_mult", "fieldplot",
    "filled", "filter", "find", "find_cliques", "find_cycles", "find_minimum", "find_vertex_cover", "fisher",
    "fisher_cdf", "fisher_icdf", "fisherd", "fisherd_cdf", "fisherd_icdf", "fitdistr", "fitpoly", "flatten",
    "flatten1", "float2rational", "floor", "flow_polynomial", "flower_snark", "fmod", "foldl",
    "foldr", "fonction", "fonction_derivee", "format", "fourier", "fourier_an", "fourier_bn", "fourier_cn",
    "frac", "fracmod", "frame_2d", "frame_3d", "frank_wolfe", "frenet", "frequencies", "frexp",
    "frobenius_norm", "froot", "fsolve", "funcplot", "function_diff", "fundamental_cycle", "fxnd",
    "galoisconj", "gammad", "gammad_cdf", "gammad_icdf", "gammavariate", "gauche", "gauss",
    "gauss_seidel_linsolve", "gaussian_window", "gaussjord", "gaussquad", "gbasis", "gcd", "gcdex", "genpoly",
    "geo2d", "geo3d", "geometric", "geometric_cdf", "geometric_icdf", "getDenom", "getNum", "getType",
    "get_edge_attribute", "get_edge_weight", "get_graph_attribute", "get_vertex_attribute", "ggb_ang",
    "ggbalt", "ggbsort", "girth", "goldberg_snark", "grad", "gramschmidt", "graph", "graph_automorphisms",
    "graph_charpoly", "graph_complement", "graph_diameter", "graph_equal", "graph_join", "graph_power",
    "graph_rank", "graph_scc", "graph_spectrum", "graph_union", "graph_vertices", "greduce", "greedy_clique",
    "greedy_color", "greedy_independent_set", "green", "grid", "grid_graph", "grid_paper", "groupermu",
    "haar_graph", "hadamard", "half_cone", "half_gcd", "half_line", "halftan", "halftan_hyp2exp", "hamdist",
    "hamming_window", "hann_poisson_window", "hann_window", "harmonic", "harmonic_centrality",
    "harmonic_conjugate", "harmonic_division", "has", "has_arc", "has_edge", "hasard", "head", "heapify",
    "heappop", "heappush", "hermite", "hessenberg", "hessian", "heugcd", "hex", "hexagon", "hexprint", "hht",
    "highlight_edges", "highlight_subgraph", "highlight_trail", "highlight_vertex", "highpass", "hilbert",
    "histogram", "hold", "homogeneize", "homothety", "horner", "hsv", "hsv2rgb", "hyp2exp", "hyperbola",
    "hypercube_graph", "hyperplan", "hypersphere", "hypersurface", "iPart", "iabcuv", "ibasis", "ibpdv",
    "ibpu", "icdf", "ichinrem", "ichrem", "icomp", "icontent", "icosahedron", "id", "identify_graph",
    "identity", "idivis", "idn", "idwt", "iegcd", "ifactor", "ifactors", "ifft", "ifourier", "igamma",
    "igamma_exp", "igcd", "igcdex", "ihermite", "ilaplace", "im", "imag", "image", "imfplot", "implicit_diff",
    "implicitdiff", "implicitplot", "implicitplot3d", "inString", "in_ideal", "incidence_matrix",
    "incident_edges", "incircle", "increment", "independence_number", "indets", "index", "induced_subgraph",
    "inequationplot", "inertia", "inferieur_strict_sort", "information_centrality", "innertln", "insert",
    "instfreq", "instphase", "int", "intDiv", "integrate", "integrer", "inter", "interp",
    "interval2center", "interval_graph", "inv", "inverse", "inverser", "inversion", "invlaplace", "invztrans",
    "iquo", "iquorem", "iquosto", "iratrecon", "irem", "iremsto", "isPrime", "is_3dpoint", "is_acyclic",
    "is_arborescence", "is_biconnected", "is_bipartite", "is_clique", "is_collinear", "is_concyclic",
    "is_conjugate", "is_connected", "is_coplanar", "is_cospherical", "is_cut_set", "is_cycle", "is_directed",
    "is_element", "is_equilateral", "is_eulerian", "is_forest", "is_graphic_sequence", "is_hamiltonian",
    "is_harmonic", "is_harmonic_circle_bundle", "is_harmonic_line_bundle", "is_included", "is_inside",
    "is_integer_graph", "is_irreducible", "is_isomorphic", "is_isosceles", "is_matrix", "is_network",
    "is_orthogonal", "is_parallel", "is_parallelogram", "is_permu", "is_perpendicular", "is_planar",
    "is_polynomial", "is_prime", "is_pseudoprime", "is_reachable", "is_rectangle", "is_regular", "is_rhombus",
    "is_split_graph", "is_square", "is_strongly_connected", "is_strongly_regular", "is_subgraph_isomorphic",
    "is_tournament", "is_tree", "is_triconnected", "is_two_edge_connected", "is_vertex_colorable",
    "is_weighted", "isfinite", "isinf", "ismith", "isnan", "isobarycenter", "isolve", "isom",
    "isomorphic_copy", "isopolygon", "isosceles_triangle", "isposdef", "isprime", "istft", "ithprime",
    "jacobi_equation", "jacobi_linsolve", "jacobi_symbol", "johnson_graph", "join", "jordan", "jusque",
    "katz_centrality", "kde", "ker", "kernel", "kernel_density", "kmeans", "kneser_graph", "kolmogorovd",
    "kolmogorovt", "kovacicsols", "kspaths", "l1norm", "l2norm", "label", "lagrange", "laguerre", "laplace",
    "laplacian", "laplacian_matrix", "lcf_graph", "lcm", "lcoeff", "ldegree", "ldexp", "ldl", "leafsize",
    "left", "legend", "legendre", "legendre_symbol", "len", "length", "levenshtein", "lgamma", "lgcd", "lhs",
    "ligne_polygonale", "ligne_polygonale_pointee", "limit", "limite", "lin", "linabs", "line", "line_graph",
    "line_inter", "line_paper", "line_segments", "linear_interpolate", "linear_regression",
    "linear_regression_plot", "lineariser", "lineariser_trigo", "linfnorm", "linsolve", "linspace", "linstep",
    "list2exp", "list2mat", "list_edge_attributes", "list_graph_attributes", "list_vertex_attributes",
    "listplot", "lll", "lll_reduce", "ln", "lnGamma_minus", "lname", "lncollect", "lnexpand", "locate",
    "locus", "log10", "log1p", "log2", "logarithmic_regression", "logarithmic_regression_plot", "logb",
    "logistic", "logistic_regression", "logistic_regression_plot", "lower", "lowest_common_ancestor",
    "lowpass", "lpsolve", "lsq", "lu", "lvar", "mRow", "mRowAdd", "magenta", "make_directed",
    "make_weighted", "makelist", "makemat", "makemod", "makesuite", "makevector", "mantissa", "map",
    "maple_ifactors", "markov", "mat2list", "matpow", "matrix", "matrix_norm", "max", "max_index", "maxflow",
    "maximize", "maximum_clique", "maximum_degree", "maximum_independent_set", "maximum_matching", "maxnorm",
    "mean", "median", "median_line", "member", "mgf", "mid", "midpoint", "min", "min_proba_time",
    "minimal_edge_coloring", "minimal_spanning_tree", "minimal_vertex_coloring", "minimax", "minimize",
    "minimum_cut", "minimum_degree", "minimum_vertex_cover", "mkisom", "mksa", "modf", "modgcd", "modp",
    "modresultant", "mods", "monotonic", "more", "moustache", "moving_average", "moyal", "moyenne", "mul",
    "mult_c_conjugate", "mult_conjugate", "multcrement", "multinomial", "multiplier_conjugue",
    "multiplier_conjugue_complexe", "multiply", "mycielski", "nCr", "nDeriv", "nInt", "nPr", "nSolve",
    "ncols", "negbinomial", "negbinomial_cdf", "negbinomial_icdf", "neighbors", "network_transitivity",
    "neural_network", "newList", "newMat", "newton", "nextperm", "nextprime", "nlpsolve", "non",
    "non_recursive_normal", "nops", "norm", "normal", "normal_cdf", "normal_icdf", "normald", "normald_cdf",
    "normald_icdf", "normalize", "normalt", "normalvariate", "nprimes", "nrows", "nuage_points", "nullspace",
    "number_of_edges", "number_of_spanning_trees", "number_of_triangles", "number_of_vertices", "numdiff",
    "numer", "octahedron", "octprint", "odd", "odd_girth", "odd_graph", "odeplot", "odesolve", "op",
    "open_polygon", "or", "ord", "order", "order_size", "ordinate", "orsto", "orthocenter", "orthogonal",
    "osculating_circle", "ou", "p1oc2", "p1op2", "pa2b2", "pade", "padic_linsolve", "paley_graph", "parabola",
    "parabolic_interpolate", "parallel", "parallelepiped", "parallelogram", "parameq", "parameter",
    "paramplot", "part", "partfrac", "parzen_window", "pas", "path_graph", "pcar", "pcar_hessenberg",
    "pcoeff", "perimeter", "perimeterat", "perimeteratraw", "period", "periodic", "perm", "perminv",
    "permu2cycles", "permu2mat", "permuorder", "permute_vertices", "perpen_bisector", "perpendicular",
    "petersen_graph", "peval", "piecewise", "pivot", "plane", "plane_dual", "plot", "plot3d", "plot_style",
    "plotarea", "plotcdf", "plotcontour", "plotdensity", "plotfield", "plotfunc", "plotimf", "plotimplicit",
    "plotinequation", "plotlist", "plotmatrix", "plotode", "plotparam", "plotpolar", "plotproba", "plotseq",
    "plotspectrum", "pmin", "pnt", "point", "point2d", "point3d", "poisson", "poisson_cdf",
    "poisson_icdf", "poisson_window", "polar", "polar2rectangular", "polar_coordinates", "polar_point",
    "polarplot", "pole", "poly2symb", "polyEval", "polygamma", "polygon", "polygonplot", "polygonscatterplot",
    "polyhedron", "polynomial_regression", "polynomial_regression_plot", "pop", "poslbdLMQ", "posubLMQ",
    "potential", "pour", "pow2exp", "power_regression", "power_regression_plot", "powermod", "powerpc",
    "powexpand", "powmod", "powsto", "prediction", "prediction95", "prepend", "preval", "prevperm",
    "prevprime", "primpart", "print", "printpow", "prism", "prism_graph", "product", "projection", "proot",
    "propFrac", "propfrac", "pruefer_code", "psrgcd", "ptayl", "purge", "pyramid", "q2a", "qr",
    "quadric", "quadrilateral", "quantile", "quartile1", "quartile3", "quartiles", "quaternion", "quo",
    "quorem", "quote", "r2e", "radians", "radical_axis", "radius", "rand", "randMat", "randNorm", "randPoly",
    "randbetad", "randbinomial", "randchisquare", "randchisquared", "randexp", "randfisher", "randfisherd",
    "randgammad", "randgeometric", "randint", "randmarkov", "randmatrix", "randmultinomial", "randnormald",
    "random", "random_bipartite_graph", "random_digraph", "random_graph", "random_network",
    "random_planar_graph", "random_regular_graph", "random_sequence_graph", "random_tournament",
    "random_tree", "random_variable", "randperm", "randpoisson", "randpoly", "randrange", "randstudent",
    "randstudentd", "randvar", "randvector", "randweibulld", "range", "rank", "ranm", "ranv",
    "rassembler_trigo", "rat_jordan", "rat_jordan_block", "ratinterp", "rationalroot", "ratnormal", "rdiv",
    "re", "reachable", "real", "realproot", "realroot", "reciprocation", "rect", "rectangle",
    "rectangular2polar", "rectangular2spherical", "rectangular_coordinates", "red", "redim", "reduced_conic",
    "reduced_quadric", "ref", "reflection", "regroup", "relabel_vertices", "reliability_polynomial", "rem",
    "remain", "remove", "reorder", "replace", "residue", "resoudre", "resoudre_dans_C",
    "resoudre_systeme_lineaire", "resultant", "reverse", "reverse_graph", "reverse_rsolve", "revert",
    "revlist", "rgb", "rgb2hsv", "rgb2xyz", "rhombus", "rhs", "riemann_window", "right", "right_triangle",
    "risch", "rms", "romberg", "rootof", "roots", "rotate", "rotatesto", "rotation", "round", "row", "rowAdd",
    "rowDim", "rowNorm", "rowSwap", "rowdim", "rownorm", "rowspace", "rowswap", "rpn", "rref", "rsolve",
    "sample", "scalarProduct", "scalar_product", "scale", "scaleadd", "scatterplot", "schur", "sec", "sech",
    "segment", "seidel_spectrum", "seidel_switch", "select", "semi_augment", "seq", "seqplot", "seqsolve",
    "sequence_graph", "series", "set_edge_attribute", "set_edge_weight", "set_graph_attribute",
    "set_vertex_attribute", "set_vertex_positions", "shift", "shift_phase", "shiftsto", "shortest_path",
    "shuffle", "si", "sialorssinon", "sierpinski_graph", "sign", "sign2Heaviside", "signature", "similarity",
    "simp2", "simplex_reduce", "simplicial_vertices", "simplifier", "simplify", "simplifyDirac",
    "simplifyFloor", "simulated_annealing", "simult", "sin", "sin2costan", "sin_regression",
    "sin_regression_plot", "sinc", "sincos", "single_inter", "singular", "sinh", "sinon", "size", "sizes",
    "skip", "slope", "slopeat", "slopeatraw", "smith", "smod", "snedecor", "snedecor_cdf", "snedecor_icdf",
    "snedecord", "snedecord_cdf", "snedecord_icdf", "solve", "solve_zero_extremum", "somme", "sommet", "sort",
    "sorta", "sortd", "sorted", "sortperm", "spanning_tree", "sphere", "spherical2rectangular", "splice",
    "spline", "split", "sq", "sqrfree", "sqrt", "square", "srand", "st_ordering", "star_graph", "stdDev",
    "stddev", "stddevp", "stft", "sto", "str", "string", "strip", "strongly_connected_components", "student",
    "student_cdf", "student_icdf", "studentd", "studentd_cdf", "studentd_icdf", "studentt", "sturm",
    "sturmab", "sturmseq", "subMat", "subdivide_edges", "subgraph", "submatrix", "subst", "substituer",
    "subtype", "sum", "sum_riemann", "suppress", "surd", "svd", "svl", "swapcol", "swaprow", "switch_axes",
    "sylvester", "symb2poly", "symbol_array", "syst2mat", "tCollect", "tExpand", "table", "tablefunc",
    "tableseq", "tabsign", "tabvar", "tail", "tan", "tan2cossin2", "tan2sincos", "tan2sincos2", "tangent",
    "tangente", "tanh", "tantque", "taux_accroissement", "taylor", "tchebyshev1", "tchebyshev2", "tcoeff",
    "tcollect", "tcollectsin", "tensor_product", "testfunc", "tests", "tetrahedron", "texpand", "thiele",
    "threshold", "throw", "tlin", "tonnetz", "topologic_sort", "topological_sort", "torus_grid_graph",
    "total_degree", "tpsolve", "trace", "trail", "trail2edges", "train", "tran", "transitive_closure",
    "translation", "transpose", "traveling_salesman", "tree_height", "tri", "triangle", "triangle_paper",
    "triangle_window", "trig2exp", "trigcos", "trigexpand", "triginterp", "trigsimplify", "trigsin",
    "trigtan", "trim", "trn", "trunc", "truncate", "truncate_graph", "tsimplify", "tukey_window",
    "tutte_polynomial", "two_edge_connected_components", "type", "ufactor", "ugamma", "unapply",
    "underlying_graph", "uniform", "uniform_cdf", "uniform_icdf", "uniformd", "uniformd_cdf", "uniformd_icdf",
    "unitV", "unquote", "upper", "usimplify", "valuation", "vandermonde", "variance", "vector",
    "vertex_connectivity", "vertex_cover_number", "vertex_degree", "vertex_distance", "vertex_in_degree",
    "vertex_out_degree", "vertices", "vertices_abc", "vertices_abca", "volume", "vpotential",
    "web_graph", "weibull", "weibull_cdf", "weibull_icdf", "weibulld", "weibulld_cdf",
    "weibulld_icdf", "weibullvariate", "weight_matrix", "welch_window", "whattype", "wheel_graph", "when",
    "white", "wilcoxonp", "wilcoxons", "wilcoxont", "wz_certificate", "xorsto", "xyz2rgb",
    "yellow", "zeros", "zip", "znorder", "znprimroot", "ztrans", "ΔLIST", "ΠLIST", "Σ", "ΣLIST",
    "∂", "∡", "∫",
};

// Words that giac's lexer reads by itself rather than from its table: the
// syntax of programs (a program, a loop, a local block ...) and a few
// commands.
constexpr const char *kCasSyntaxWords[] = {
    "args", "at", "bloc", "break", "continue", "double_deux_points", "expand", "for", "ifte", "local", "not",
    "of", "program", "return", "root", "subs", "subsop", "throw", "try_catch", "virgule", "when", "xor",
};

// Both tables are searched by halving: each must stay in strcmp order.
constexpr bool InOrder(const char *a, const char *b)
{
    // Testing only a for its end is enough. If b ends first, its zero byte differs from a's
    // current byte and the loop stops there, so neither pointer runs past its terminator. If both
    // strings are the same, the loop stops with both pointers on their zero bytes. For "cat" and
    // "cauchy" it steps over "c" and "a", then stops at "t" against "u". The loop is written out
    // because the standard std::strcmp is not constexpr and could not serve in the static_assert.
    while (*a && *a == *b)
        ++a, ++b;
    // The casts give the order strcmp uses, which compares bytes as unsigned. Where plain char is
    // signed, the first UTF-8 byte of "ΔLIST", 0xCE, would read as -50 and sort before every ASCII
    // letter; as unsigned it is 206 and comes after the "z" (122) of "ztrans". A string that is
    // the beginning of another comes first, since its zero byte is below any other: "Σ" before
    // "ΣLIST". Equal strings compare 0 < 0 and give false, so that Sorted refuses duplicates as
    // well as misplaced names.
    return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
}

// Taking the array by reference lets the compiler deduce N from the table itself, so the check
// covers the whole table without a count to keep up to date. A plain pointer parameter would lose
// that length. Being constexpr, the function can run inside the static_assert, and the check then
// costs nothing when the program runs.
template <std::size_t N>
constexpr bool Sorted(const char *const (&names)[N])
{
    // Comparing neighbours is enough: the order is transitive, so if each name is below the next,
    // it is below all that follow. The loop starts at 1 because each step looks back at names[i -
    // 1], which would fall before the array at 0. A table of N names takes N - 1 comparisons: the
    // 22 syntax words take 21, from "args" against "at" to "when" against "xor".
    for (std::size_t i = 1; i < N; ++i)
        if (!InOrder(names[i - 1], names[i]))
            return false;
    // Reached only when every neighbouring pair rises strictly, so true also means that no name
    // occurs twice in the table. A table of one name gets here without a single comparison, as
    // there is no pair to be out of order.
    return true;
}
// A search by halving drops half of the remaining names on the result of one comparison. With a
// name out of place it could drop the half that holds the wanted name and answer that a listed
// command is unknown, for some names and not for others, with no error to show it. Stopping the
// build rules that out. The two tables are checked apart because they are searched apart: nothing
// is required of the order between them, and a word may stand in both.
static_assert(Sorted(kCasCommandNames) && Sorted(kCasSyntaxWords));

// Takes a pair of pointers rather than an array, so that one ordinary function serves both tables
// whatever their lengths. The range is half open: end points just past the last name and is not
// read. The range must be in the order that Sorted checks, and name must be a zero-terminated
// string and not null, because it goes straight to strcmp; the null test is left to
// IsCasCommandName. The answer is only whether the name is there, not where.
bool Holds(const char *const *begin, const char *const *end, const char *name)
{
    // The comparison has to be given: the default one on const char pointers would compare
    // addresses instead of text. It must also agree with InOrder, by which the tables were
    // checked, and it does, since strcmp compares bytes as unsigned too. binary_search reports a
    // match when neither string is below the other, which here means the same bytes to the end. So
    // "sine" is not found: the search settles on "single_inter", the first name not below it, and
    // "sine" is below that one. The 22 syntax words need about five comparisons.
    return std::binary_search(begin, end, name, [](const char *a, const char *b) { return std::strcmp(a, b) < 0; });
}

} // namespace

// Answers true only for a complete name found in one of the two tables. "sin" and "SIN" are both
// accepted because both are written there, while "Sin" is not; "expr" and "eval" are refused
// because neither table lists them. Nothing is trimmed or folded beforehand, so a name with a
// space around it is refused, and so is an empty string, which neither table holds. The tables are
// constants fixed at compile time and the function changes nothing, so it can be called at any
// moment, during the program's static initialisation or from several threads at once, with no
// setup first.
bool IsCasCommandName(const char *name)
{
    // The test for null has to come first: && stops there and returns false, where strcmp on a
    // null pointer would be undefined. The syntax words are searched only when the command table
    // has no match: "for" misses in the first and is found in the second, while "break", which is
    // in both, is settled by the first. Swapping the two searches would change the cost and not
    // the answer. std::begin and std::end take the bounds from the array declarations, so names
    // can be added to or removed from either table without touching this line.
    return name && (Holds(std::begin(kCasCommandNames), std::end(kCasCommandNames), name) ||
                    Holds(std::begin(kCasSyntaxWords), std::end(kCasSyntaxWords), name));
}
