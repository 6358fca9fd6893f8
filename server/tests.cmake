# The development server's own tests: node's test runner over the compiled
# tests in server/dist/test (tools/ensure_server.sh builds them), one e2e test.
add_test(NAME server.node_tests
    COMMAND npm test --silent
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/server)
set_tests_properties(server.node_tests PROPERTIES LABELS e2e TIMEOUT 600)
